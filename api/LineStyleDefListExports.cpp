// The line-style definition lists through the interface: plain kernel memory
// that a module fills element by element, outside any drawing. Every Add
// writes the kind byte, the reference point and the kind's own fields into
// the slot after the last element and nothing else, so bytes a kind does not
// name keep what the slot held before. The readers are not served: a list
// is never made from a line style.
#include <cstring>
#include <new>

#include "api/ExportFrame.h"
#include "records/LineStyleDefList.h"
#include "api/qorInterface.h"

namespace {

// The next free slot of the list, its count raised and its kind and
// reference point written; null for a null or full list. A null point leaves
// the reference point as it was (the kinds that have none).
TLineStyleDefElem* appendElement(TLineStyleDefList list, TLineStyleDefKind kind, const TCADVec2* point) {
  if (!list || list->Count < 0 || list->Count >= kLineStyleDefMaxElements) return nullptr;
  TLineStyleDefElem& element = list->Elements[list->Count];
  ++list->Count;
  element.Kind = static_cast<std::uint8_t>(kind);
  if (point) {
    element.X = point->x;
    element.Y = point->y;
  }
  return &element;
}

// The Add exports of the kinds with a reference point: fill(element) writes
// what the kind adds; a null point refuses the call before anything is
// written.
template <class Fill>
bool addElement(TExportName name, TLineStyleDefList list, TLineStyleDefKind kind, const TCADVec2* point,
                bool argumentsGiven, Fill&& fill) {
  return _ExportRun(name, false, [&](bool& result) {
    if (!point || !argumentsGiven) return;
    TLineStyleDefElem* element = appendElement(list, kind, point);
    if (!element) return;
    fill(*element);
    result = true;
  });
}

bool addKindOnly(TExportName name, TLineStyleDefList list, TLineStyleDefKind kind) {
  return _ExportRun(name, false, [&](bool& result) { result = appendElement(list, kind, nullptr) != nullptr; });
}

template <class T>
void clear(T* output) {
  if (output) *output = T{};
}

}  // namespace

TLineStyleDefList LineStyleDefListCreate() {
  return _ExportRun("LineStyleDefListCreate", TLineStyleDefList{nullptr}, [](TLineStyleDefList& list) {
    list = new (std::nothrow) TLineStyleDefListRecord;
    _LineStyleDefListInit(list);
  });
}

void LineStyleDefListFree(TLineStyleDefList* list) {
  _ExportRunVoid("LineStyleDefListFree", [&] {
    if (!list || !*list) return;
    delete *list;
    *list = nullptr;
  });
}

void LineStyleDefListClear(TLineStyleDefList list) {
  _ExportRunVoid("LineStyleDefListClear", [&] {
    if (list) list->Count = 0;
  });
}

void LineStyleDefListDelete(TLineStyleDefList list, int index) {
  _ExportRunVoid("LineStyleDefListDelete", [&] {
    if (!list || index < 0 || index >= list->Count || list->Count > kLineStyleDefMaxElements) return;
    // Whole records in ascending order; the slot that was last keeps its bytes.
    for (int i = index; i + 1 < list->Count; ++i) list->Elements[i] = list->Elements[i + 1];
    --list->Count;
  });
}

int LineStyleDefListCount(TLineStyleDefList list) {
  return _ExportRun("LineStyleDefListCount", 0, [&](int& count) {
    if (list) count = list->Count;
  });
}

bool LineStyleDefListAddLine(TLineStyleDefList list, void*, void*, void*, void*, void*, const TCADVec2* start,
                             const TCADVec2* end) {
  return addElement("LineStyleDefListAddLine", list, kLineStyleDefLine, start, end != nullptr,
                    [&](TLineStyleDefElem& element) {
                      element.Line.EndX = end->x;
                      element.Line.EndY = end->y;
                    });
}

bool LineStyleDefListAddPoint(TLineStyleDefList list, void*, void*, void*, void*, void*, const TCADVec2* point) {
  return addElement("LineStyleDefListAddPoint", list, kLineStyleDefPoint, point, true, [](TLineStyleDefElem&) {});
}

bool LineStyleDefListAddArc(TLineStyleDefList list, void*, void*, void*, void*, void*, const TCADVec2* point,
                            double value1, double value2, double value3) {
  return addElement("LineStyleDefListAddArc", list, kLineStyleDefArc, point, true, [&](TLineStyleDefElem& element) {
    const double values[] = {value1, value2, value3};
    std::memcpy(element.Numbers.Values, values, sizeof values);
  });
}

bool LineStyleDefListAddEllipse(TLineStyleDefList list, void*, void*, void*, void*, void*, const TCADVec2* point,
                                double value1, double value2, double value3, double value4, double value5) {
  return addElement("LineStyleDefListAddEllipse", list, kLineStyleDefEllipse, point, true,
                    [&](TLineStyleDefElem& element) {
                      const double values[] = {value1, value2, value3, value4, value5};
                      std::memcpy(element.Numbers.Values, values, sizeof values);
                    });
}

bool LineStyleDefListAddSymbol(TLineStyleDefList list, void*, void*, void*, void*, void*, const TCADVec2* point,
                               double value1, double value2, void* symbol) {
  return addElement("LineStyleDefListAddSymbol", list, kLineStyleDefSymbol, point, true,
                    [&](TLineStyleDefElem& element) {
                      const double values[] = {value1, value2};
                      std::memcpy(element.Numbers.Values, values, sizeof values);
                      std::memcpy(&element.Numbers.Values[2], &symbol, sizeof symbol);
                    });
}

bool LineStyleDefListAddText(TLineStyleDefList list, void*, void*, void*, void*, void*, const TCADVec2* position,
                             const char* text, double rotation, double scale, void*, void*, void*, void*, void*, void*,
                             TObjectHandle textStyle) {
  return addElement("LineStyleDefListAddText", list, kLineStyleDefText, position, text != nullptr,
                    [&](TLineStyleDefElem& element) {
                      // Zero-padded; a text of 20 bytes or more fills the field and
                      // ends in the byte after it.
                      std::strncpy(element.Text.Text, text, kLineStyleDefTextLength);
                      element.Text.Terminator = 0;
                      std::memcpy(&element.Text.Style, &textStyle, sizeof textStyle);
                      element.Text.Scale = scale;
                      element.Text.OffsetX = 0.0;
                      element.Text.OffsetY = position->y;
                      element.Text.Rotation = rotation;
                    });
}

bool LineStyleDefListAddPolyline(TLineStyleDefList list) {
  return addKindOnly("LineStyleDefListAddPolyline", list, kLineStyleDefPolyline);
}

bool LineStyleDefListAddFillPolygon(TLineStyleDefList list) {
  return addKindOnly("LineStyleDefListAddFillPolygon", list, kLineStyleDefFillPolygon);
}

// --- Readers, not served -----------------------------------------------------------

TLineStyleDefList LineStyleDefListGet(TLineStyleHandle) { return nullptr; }

bool LineStyleDefListGetKind(TLineStyleDefList, int, std::uint8_t*) { return false; }
bool LineStyleDefListGetLine(TLineStyleDefList, int, TCADVec2*, TCADVec2*) { return false; }
bool LineStyleDefListGetPoint(TLineStyleDefList, int, TCADVec2*) { return false; }
bool LineStyleDefListGetArc(TLineStyleDefList, int, TCADVec2*, double*, double*, double*) { return false; }
bool LineStyleDefListGetEllipse(TLineStyleDefList, int, TCADVec2*, double*, double*, double*, double*, double*) {
  return false;
}
bool LineStyleDefListGetPolyline(TLineStyleDefList, int) { return false; }
bool LineStyleDefListGetFillPolygon(TLineStyleDefList, int) { return false; }
bool LineStyleDefListGetSymbol(TLineStyleDefList, int, TCADVec2*, double*, double*, void**) { return false; }
int LineStyleDefListGetSymbolKategorie(TLineStyleDefList, int, char*) { return 0; }
int LineStyleDefListGetSymbolName(TLineStyleDefList, int, char*) { return 0; }

int LineStyleDefListGetText(TLineStyleDefList, int, TCADVec2* position, char*, double* rotation, double* scale,
                            double* offsetX, double* offsetY, TObjectHandle* textStyle, bool* flag1, bool* flag2,
                            bool* flag3) {
  // The text buffer is left alone: its size is not known here.
  clear(position);
  clear(rotation);
  clear(scale);
  clear(offsetX);
  clear(offsetY);
  clear(textStyle);
  clear(flag1);
  clear(flag2);
  clear(flag3);
  return 0;
}
