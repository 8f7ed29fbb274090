// The kernel's reactor on the host's editor: command ends, saves, copies and
// system variables. One instance while the kernel is loaded, when the host has
// an editor.
#pragma once

#include "platform/acad/Editor.h"

class qorEditorReactor : public acad::AcEditorReactor {};
