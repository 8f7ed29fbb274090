// Layer tables, layer filters and layer states through the interface. Layer
// tables are not kept by this system: their exports answer fixed values and
// touch nothing beyond their output. Filters and states are the host's, kept
// in the drawing, each reached through one service.
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/LayerFilters.h"
#include "elements/LayerStates.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;

namespace {

// A layer-table getter: its fixed answer, and a zero of the output's width
// written into a given output.
template <class Output>
bool layerTableGetter(TExportName name, Output* output) {
  // The lambda never touches the bool, so the answer stays at the false given to the frame. The
  // zero's type comes from the pointer: a bool output gets one byte, an int32_t four and a double
  // eight, so a wrong pointer type in a declaration would change how much of the module's memory
  // is written.
  return _ExportRun(name, false, [&](bool&) {
    if (output) *output = Output{};
  });
}

// An export of a filter or a state: service(database) gives the answer. False can mean that the
// model is unknown or that the service said no; the module cannot tell which.
template <class Service>
bool layerModelService(TExportName name, ModelHandle model, Service&& service) {
  return _ModelExport(name, model, true, false,
                      [&](bool& result, AcApDocument* document) { result = service(document->database()); });
}

}  // namespace

// --- Layer tables --------------------------------------------------------------------------

bool LayerTablesGet(ModelHandle, void*, void*, void*) {
  // The three pointers are unnamed and never written, so the module's variables keep what they
  // held even though the answer is true.
  return _ExportRun("LayerTablesGet", true, [](bool&) {});
}
// Always 0, whatever was set before: after LayerTableSetCurrent(model, 3) answered true, this
// still answers 0.
int LayerTableGetCurrent(ModelHandle) {
  return _ExportRun("LayerTableGetCurrent", 0, [](int&) {});
}
// Accepts any index, answers true and stores nothing.
bool LayerTableSetCurrent(ModelHandle, int) {
  return _ExportRun("LayerTableSetCurrent", true, [](bool&) {});
}
// The buffer is left alone, so with the answer 0 a module must not read text from it.
int LayerTableGetDescr(ModelHandle, int, char*) {
  return _ExportRun("LayerTableGetDescr", 0, [](int&) {});
}
// 1.0 is the neutral factor: a module that multiplies by it keeps its sizes, where 0 would make
// them vanish.
double LayerTableGetScale(ModelHandle, int) {
  return _ExportRun("LayerTableGetScale", 1.0, [](double&) {});
}
// The module has to go by the returned false. The false written to the output is only a defined
// value and does not say that the layer is invisible in the table.
bool LayerTableGetVisible(ModelHandle, int, TLayerHandle, bool* visible) {
  return layerTableGetter("LayerTableGetVisible", visible);
}
bool LayerTableGetActive(ModelHandle, int, TLayerHandle, bool* active) {
  return layerTableGetter("LayerTableGetActive", active);
}
bool LayerTableGetGrayed(ModelHandle, int, TLayerHandle, bool* grayed) {
  return layerTableGetter("LayerTableGetGrayed", grayed);
}
bool LayerTableGetReadOnly(ModelHandle, int, TLayerHandle, bool* readOnly) {
  return layerTableGetter("LayerTableGetReadOnly", readOnly);
}
bool LayerTableGetScalable(ModelHandle, int, TLayerHandle, bool* scalable) {
  return layerTableGetter("LayerTableGetScalable", scalable);
}
bool LayerTableGetTresholdByLayer(ModelHandle, int, TLayerHandle, bool* byLayer) {
  return layerTableGetter("LayerTableGetTresholdByLayer", byLayer);
}
// An order of 0 is written, which would also be a valid order; only the returned false marks it as
// no answer.
bool LayerTableGetOrder(ModelHandle, int, TLayerHandle, std::int32_t* order) {
  return layerTableGetter("LayerTableGetOrder", order);
}
// The zero written here reads as black.
bool LayerTableGetColor(ModelHandle, int, TLayerHandle, TColor* color) {
  return layerTableGetter("LayerTableGetColor", color);
}
bool LayerTableGetLineWidth(ModelHandle, int, TLayerHandle, double* lineWidth) {
  return layerTableGetter("LayerTableGetLineWidth", lineWidth);
}
bool LayerTableGetTreshold(ModelHandle, int, TLayerHandle, double* threshold) {
  return layerTableGetter("LayerTableGetTreshold", threshold);
}
bool LayerTableGetTresholdOff(ModelHandle, int, TLayerHandle, double* threshold) {
  return layerTableGetter("LayerTableGetTresholdOff", threshold);
}
// The output is an object handle, not a TLineStyleHandle as in LayerGetLineStyle, and it is set to
// null.
bool LayerTableGetLineStyleID(ModelHandle, int, TLayerHandle, TObjectHandle* lineStyle) {
  return layerTableGetter("LayerTableGetLineStyleID", lineStyle);
}

// --- Filters -------------------------------------------------------------------------------

bool LayerFilterExist(ModelHandle model, const char* name, const char* parent) {
  // The parent is the name of another filter, not a layer handle. The strings are converted inside
  // the work, so this happens within the frame and only once the model has been found.
  return layerModelService("LayerFilterExist", model, [&](AcDbDatabase* database) {
    return _LayerFilterExist(database, qorString(name), qorString(parent));
  });
}

bool LayerFilterCreate(ModelHandle model, const char* name, const char* expression, const char* parent) {
  return layerModelService("LayerFilterCreate", model, [&](AcDbDatabase* database) {
    return _LayerFilterCreate(database, qorString(name), qorString(expression), qorString(parent));
  });
}

bool LayerFilterRename(ModelHandle model, const char* oldName, const char* newName, const char* expression,
                       const char* parent) {
  // Four strings of one type follow each other, so a swapped pair would compile without a word:
  // old name, new name, expression, parent.
  return layerModelService("LayerFilterRename", model, [&](AcDbDatabase* database) {
    return _LayerFilterRename(database, qorString(oldName), qorString(newName), qorString(expression),
                              qorString(parent));
  });
}

// --- States --------------------------------------------------------------------------------

bool LayerStatusSave(ModelHandle model, const char* name) {
  // A state is addressed by its name alone within the drawing's database; it has no parent as a
  // filter has.
  return layerModelService("LayerStatusSave", model,
                           [&](AcDbDatabase* database) { return _LayerStatusSave(database, qorString(name)); });
}

bool LayerStatusDelete(ModelHandle model, const char* name) {
  return layerModelService("LayerStatusDelete", model,
                           [&](AcDbDatabase* database) { return _LayerStatusDelete(database, qorString(name)); });
}

bool LayerStatusExist(ModelHandle model, const char* name) {
  return layerModelService("LayerStatusExist", model,
                           [&](AcDbDatabase* database) { return _LayerStatusExist(database, qorString(name)); });
}

bool LayerStatusRestore(ModelHandle model, const char* name) {
  return layerModelService("LayerStatusRestore", model,
                           [&](AcDbDatabase* database) { return _LayerStatusRestore(database, qorString(name)); });
}

bool LayerStatusRename(ModelHandle model, const char* oldName, const char* newName) {
  // The old name comes first, as in LayerFilterRename.
  return layerModelService("LayerStatusRename", model, [&](AcDbDatabase* database) {
    return _LayerStatusRename(database, qorString(oldName), qorString(newName));
  });
}

// Answers all state names as one text, one name to a line. The states "A", "B" and "C" give
// "A\r\nB\r\nC".
int LayerStatusGetList(ModelHandle model, char* dst) {
  return _ModelExport("LayerStatusGetList", model, true, 0, [&](int& size, AcApDocument* document) {
    qorArray<qorString> names;
    // When the service fails, the size stays 0 and no string result is made.
    if (!_LayerStatusGetList(document->database(), names)) return;
    qorString joined;
    for (int i = 0; i < names.GetCount(); ++i) {
      // The break goes before each name but the first, so the text does not end in one and a
      // module that splits it gets no empty last entry.
      if (i > 0) joined += L"\r\n";
      joined += names[i];
    }
    // There is no layer or index to tell results apart here, so the model completes the key.
    size = _ExportString(TExportResultKey("LayerStatusGetList", document).Add(model), joined, dst);
  });
}
