// Civil 3D's three automation applications as the kernel reaches them: the
// application hands out its active document, the document its database (and,
// for pipes, its settings), each first as a plain IDispatch that the caller
// asks for the typed interface. Only these steps are declared; the in-memory
// Civil 3D and tests implement them and register the applications by program
// identifier (platform/com, RegisterAutomationObject) together with the host
// service "AecBaseServices".
#pragma once

#include "platform/com/Com.h"

namespace civil {

using com::HRESULT;
using com::IDispatch;
using com::IID;

// Land (surfaces, alignments, points).
struct IAeccApplication : IDispatch {
  static constexpr IID kIid = {0xE9330002, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
  virtual HRESULT get_ActiveDocument(IDispatch** document) = 0;
};
struct IAeccDocument : IDispatch {
  static constexpr IID kIid = {0xE9330004, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
  virtual HRESULT get_Database(IDispatch** database) = 0;
};
struct IAeccDatabase : IDispatch {
  static constexpr IID kIid = {0xE932003A, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
};

// Pipe networks.
struct IAeccPipeApplication : IDispatch {
  static constexpr IID kIid = {0xE9370002, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
  virtual HRESULT get_ActiveDocument(IDispatch** document) = 0;
};
struct IAeccPipeDocument : IDispatch {
  static constexpr IID kIid = {0xE9370004, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
  virtual HRESULT get_Database(IDispatch** database) = 0;
  virtual HRESULT get_Settings(IDispatch** settings) = 0;
};
struct IAeccPipeDatabase : IDispatch {
  static constexpr IID kIid = {0xE9360032, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
};
struct IAeccPipeSettingsRoot : IDispatch {
  static constexpr IID kIid = {0xE9360017, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
};

// Roadways.
struct IAeccRoadwayApplication : IDispatch {
  static constexpr IID kIid = {0xE9350002, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
  virtual HRESULT get_ActiveDocument(IDispatch** document) = 0;
};
struct IAeccRoadwayDocument : IDispatch {
  static constexpr IID kIid = {0xE9350004, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
  virtual HRESULT get_Database(IDispatch** database) = 0;
};
struct IAeccRoadwayDatabase : IDispatch {
  static constexpr IID kIid = {0xE934002F, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}};
};

}  // namespace civil
