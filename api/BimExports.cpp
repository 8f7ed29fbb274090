// The BIM family: availability, its texts and the IFC export of the elements.
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "civil/IfcExport.h"
#include "interaction/ObjectIdHandles.h"

using namespace acad;

uint8_t BimIsAvailable() {
  return _ExportRun("BimIsAvailable", std::uint8_t{0}, [](std::uint8_t& result) { result = 3; });
}

shortstring BimStatusGetDesc(uint8_t status) {
  return _ExportRun("BimStatusGetDesc", _ExportShortString(qorString()), [&](shortstring& text) {
    switch (status) {
      case 1:
        text = _ExportShortString(L"Diese Version des Basis-Systems unterstützt keinen BIM IFC-Export!");
        break;
      case 3:
        text = _ExportShortString(L"Das Basis-System unterstützt den BIM IFC-Export.");
        break;
      default:
        text = _ExportShortString(L"Unbekannter Fehler aufgetreten, BIM IFC-Export nicht möglich!");
    }
  });
}

shortstring BimGetIFCSchema(uint8_t) {
  return _ExportRun("BimGetIFCSchema", _ExportShortString(qorString()),
                    [](shortstring& text) { text = _ExportShortString(L"unknown IFC-Version"); });
}

uint8_t BimIfcExport(ModelHandle model, uint8_t method, const TObjectHandle* elements, int count,
                     const char* furtherText, const char* definitionFile, TElementPropertyProc callback) {
  return _ModelExport("BimIfcExport", model, true, std::uint8_t{0}, [&](std::uint8_t&, AcApDocument* document) {
    AcDbObjectIdArray ids;
    for (int i = 0; elements && i < count; ++i) ids.append(_HandleObjectId(elements[i]));
    _BimIfcExport(document, method, ids, qorString(furtherText ? furtherText : ""),
                  qorString(definitionFile ? definitionFile : ""), callback);
  });
}
