// The selection jig, as far as others ask about it.
#pragma once

// How deeply drags of the selection jig are nested now; above 0 while one runs.
int _JigGetDragDepth();
