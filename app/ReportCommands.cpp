// The report, help and exchange commands: the parts catalogue report, the help
// of the local coordinate system, and the conversion into and out of it.
#include <cstdio>

#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "app/CommandHandlers.h"
#include "shell/HostPaths.h"
#include "app/qorApp.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorPaths.h"
#include "geotrans/LocalCrsDialog.h"
#include "modulehost/CivilApp.h"
#include "elements/ModelFunctions.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/Variant.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/ModuleState.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"

using namespace acad;

namespace {

using civil::IAeccPartDataField;
using civil::IAeccPartDataRecord;
using civil::IAeccPartFamily;
using civil::IAeccPartSize;
using civil::IAeccPartSizes;
using civil::IAeccPartsList;
using civil::IAeccPartsLists;
using com::ComPtr;

// The catalogue sections, each a header line and the part families of one
// domain.
struct CatalogueSection {
  const char* header;
  int domain;
};
constexpr CatalogueSection kCatalogueSections[] = {
    {"----- ROHR-Katalog -----\n", 1},
    {"----- SCHACHT-Katalog -----\n", 2},
    {"----- LEITUNG-Katalog -----\n", 3},
    {"----- UNBEKANNT-Katalog -----\n", 0},
};

// The family line of each domain; the report is ANSI text.
const wchar_t* familyFormat(int domain) {
  switch (domain) {
    case 1: return L"%s: TeileListe %d/%d Rohre: %d/%d %s\n";
    case 2: return L"%s: TeileListe %d/%d Sch\u00e4chte: %d/%d %s\n";
    case 3: return L"%s: TeileListe %d/%d Leitung: %d/%d %s\n";
    default: return L"%s: TeileListe %d/%d undefiniert: %d/%d %s\n";
  }
}

void writeLine(std::FILE* file, const qorString& line) { std::fputs(line.GetNarrowText().c_str(), file); }

com::VARIANT position(int index) {
  com::VARIANT at;
  com::VariantInit(&at);
  at.vt = com::VT_I4;
  at.lVal = index;
  return at;
}

template <class Collection>
int countOf(Collection* collection) {
  com::LONG count = 0;
  return collection && com::SUCCEEDED(collection->get_Count(&count)) ? static_cast<int>(count) : 0;
}

template <class Object>
qorString textOf(Object* object, com::HRESULT (Object::*get)(com::BSTR*)) {
  com::BSTR text = nullptr;
  if (com::FAILED((object->*get)(&text))) return qorString();
  const qorString value = com::fromBstr(text).c_str();
  com::SysFreeString(text);
  return value;
}

// A real as "%g", a text unchanged, any other value empty.
qorString fieldValue(IAeccPartDataField* field) {
  com::VARIANT value;
  com::VariantInit(&value);
  if (com::FAILED(field->get_Value(&value))) return qorString();
  qorString text;
  if (value.vt == com::VT_R8) text.Format(L"%g", value.dblVal);
  else if (value.vt == com::VT_BSTR) text = com::fromBstr(value.bstrVal).c_str();
  com::VariantClear(&value);
  return text;
}

void writeSize(std::FILE* file, IAeccPartSize* size, int number, int count) {
  qorString line;
  line.Format(L"   Gr\u00f6\u00dfe %d/%d %s\n", number, count, textOf(size, &IAeccPartSize::get_Name).GetWide());
  writeLine(file, line);
  ComPtr<IAeccPartDataRecord> record;
  if (com::SUCCEEDED(size->get_SizeDataRecord(&record)) && record) {
    const int fields = countOf(record.get());
    for (int i = 0; i < fields; ++i) {
      ComPtr<IAeccPartDataField> field;
      if (com::FAILED(record->Item(position(i), &field)) || !field) continue;
      line.Format(L"%15s %10s %-30s %s\n", fieldValue(field.get()).GetWide(),
                  textOf(field.get(), &IAeccPartDataField::get_Name).GetWide(),
                  textOf(field.get(), &IAeccPartDataField::get_Description).GetWide(),
                  textOf(field.get(), &IAeccPartDataField::get_ContextString).GetWide());
      writeLine(file, line);
    }
  }
  writeLine(file, L"\n");
}

// The families of the domain in every parts list of the pipe document.
void writeDomain(std::FILE* file, int domain) {
  TCivilPipeApp pipe(1);
  ComPtr<civil::IAeccPipeDocument> document(pipe.GetDocument(), false);
  ComPtr<IAeccPartsLists> lists;
  if (!document || com::FAILED(document->get_PartsLists(&lists)) || !lists) return;
  const int listCount = countOf(lists.get());
  for (int l = 0; l < listCount; ++l) {
    ComPtr<IAeccPartsList> list;
    if (com::FAILED(lists->Item(position(l), &list)) || !list) continue;
    const qorString listName = textOf(list.get(), &IAeccPartsList::get_Name);
    const int familyCount = countOf(list.get());
    for (int f = 0; f < familyCount; ++f) {
      ComPtr<IAeccPartFamily> family;
      com::LONG familyDomain = -1;
      if (com::FAILED(list->Item(position(f), &family)) || !family ||
          com::FAILED(family->get_Domain(&familyDomain)) || familyDomain != domain)
        continue;
      qorString line;
      line.Format(familyFormat(domain), listName.GetWide(), l + 1, listCount, f + 1, familyCount,
                  textOf(family.get(), &IAeccPartFamily::get_Name).GetWide());
      writeLine(file, line);
      ComPtr<IAeccPartSizes> sizes;
      if (com::FAILED(family->get_PartSizes(&sizes)) || !sizes) continue;
      const int sizeCount = countOf(sizes.get());
      for (int z = 0; z < sizeCount; ++z) {
        ComPtr<IAeccPartSize> size;
        if (com::SUCCEEDED(sizes->Item(position(z), &size)) && size) writeSize(file, size.get(), z + 1, sizeCount);
      }
    }
  }
}

}  // namespace

void cmdCatReport() {
  const qorString path = _GetKernelDir() + L"Komponenten.txt";
  std::FILE* file = std::fopen(win::Utf8FromWide(path.GetWide()).c_str(), "wb");
  if (!file) return;
  const com::HRESULT initialised = com::CoInitialize(nullptr);
  for (const CatalogueSection& section : kCatalogueSections) {
    std::fputs(section.header, file);
    try {
      writeDomain(file, section.domain);
    } catch (const com::ComError&) {
      // What the automation refuses stays out of the report.
    }
  }
  if (initialised >= 0) com::CoUninitialize();
  std::fclose(file);
  acutPrintf(L"\n%ls: Katalogdaten exportiert.", L"qor");
}

// Without a program for web addresses there is nothing to open the help in.
void cmdCrsHelp() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  const qorString address = _GetHelpUrl(_GetModulCode(kModulLCrs, true), 2, qorString());
  wchar_t program[1024] = {};
  win::DWORD size = static_cast<win::DWORD>(std::size(program));
  if (win::AssocQueryStringW(win::ASSOCF_IS_PROTOCOL, win::ASSOCSTR_EXECUTABLE, L"http", nullptr, program, &size) !=
          0 ||
      !*program)
    return;
  win::ShellExecuteW(nullptr, L"open", program, address, nullptr, 0);
}

// The dialog of the local coordinate system, when the drawing is on the side
// the command starts from.
void cmdConvertToLCRS() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  if (_ModelIsLocalCrs(document->database()))
    _Alert(L"aktuelles Koordinatensystem ist schon Local CRS!");
  else
    RunLocalCrsDialog(document, true);
}

void cmdConvertFromLCRS() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  if (!_ModelIsLocalCrs(document->database()))
    _Alert(L"aktuelles Koordinatensystem ist KEIN Local CRS!");
  else
    RunLocalCrsDialog(document, false);
}

// The product and the build of the kernel module's file version.
void cmdInfoDlg() {
  int major = 0, minor = 0, build = 0, revision = 0;
  ApplGetVersion(&major, &minor, &build, &revision);
  qorString text;
  text.Format(L"%s\nBuild: %d", kProductName, revision);
  mfc::AfxMessageBox(text, win::MB_OK);
}
