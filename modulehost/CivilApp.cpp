#include "modulehost/CivilApp.h"

#include "foundation/qorMessage.h"
#include "foundation/qorString.h"
#include "platform/acad/Editor.h"
#include "platform/acad/RxObject.h"
#include "platform/com/Bstr.h"
#include "platform/com/HostApplication.h"
#include "platform/mfc/Application.h"

namespace {

// Straight to the host's command line.
void say(const wchar_t* what, const wchar_t* word, const wchar_t* suffix = L"") {
  acad::acutPrintf(L"\n unable to get %ls%ls%ls", word, what, suffix);
}

// Asks the object for the interface I; the caller's reference in *out.
template <class I>
bool queryInterface(com::IUnknown* object, I** out) {
  *out = nullptr;
  return object && com::SUCCEEDED(object->QueryInterface(I::kIid, reinterpret_cast<void**>(out))) && *out;
}

// One step down the chain: the parent hands out a plain IDispatch, which is
// asked for the typed interface and cached; each failure has its message.
template <class I, class Ask, class Missing, class Untyped>
void fetchInto(I*& cache, Ask ask, Missing missing, Untyped untyped) {
  com::IDispatch* dispatch = nullptr;
  if (com::FAILED(ask(&dispatch)) || !dispatch) {
    missing();
    return;
  }
  if (!queryInterface(dispatch, &cache)) untyped();
  dispatch->Release();
}

template <class I>
I* withReference(I* object) {
  if (object) object->AddRef();
  return object;
}

}  // namespace

template <class Flavour>
TCivilAutomation<Flavour>::TCivilAutomation(std::uint8_t addReference) : addReference_(addReference) {
  com::CoInitialize(nullptr);
}

template <class Flavour>
TCivilAutomation<Flavour>::~TCivilAutomation() {
  for (com::IUnknown** cached :
       {reinterpret_cast<com::IUnknown**>(&settings_), reinterpret_cast<com::IUnknown**>(&database_),
        reinterpret_cast<com::IUnknown**>(&document_), reinterpret_cast<com::IUnknown**>(&application_)}) {
    if (*cached) (*cached)->Release();
    *cached = nullptr;
  }
  com::CoUninitialize();
}

template <class Flavour>
typename Flavour::Application* TCivilAutomation<Flavour>::GetApplication() {
  if (application_) return withReference(application_);
  com::IDispatch* hostDispatch = mfc::AfxGetApp()->GetIDispatch(addReference_ ? win::TRUE : win::FALSE);
  if (!hostDispatch) {
    acad::acutPrintf(L"\n unable to get autocad appl%ls", Flavour::kHostSuffix);
    return nullptr;
  }
  com::IAcadApplication* host = nullptr;
  const bool hasHost = queryInterface(hostDispatch, &host);
  if (addReference_) hostDispatch->Release();
  if (!hasHost) {
    acad::acutPrintf(L"\n unable to get autocad application%ls", Flavour::kHostSuffix);
    return nullptr;
  }
  // A plain host: no Civil 3D to ask, and nothing to say about it.
  if (!acad::acrxServiceIsRegistered(L"AecBaseServices")) {
    host->Release();
    return nullptr;
  }
  com::IDispatch* civilDispatch = nullptr;
  com::BSTR progId = com::SysAllocString(Flavour::kProgId);
  const com::HRESULT found = host->GetInterfaceObject(progId, &civilDispatch);
  com::SysFreeString(progId);
  host->Release();
  if (com::FAILED(found) || !civilDispatch) {
    say(L" appl", Flavour::kWord);
    return nullptr;
  }
  if (!queryInterface(civilDispatch, &application_)) say(L" application", Flavour::kWord);
  civilDispatch->Release();
  return withReference(application_);
}

template <class Flavour>
typename Flavour::Document* TCivilAutomation<Flavour>::GetDocument() {
  Application* application = GetApplication();
  if (!application) return nullptr;
  if (!document_)
    fetchInto(
        document_, [&](com::IDispatch** out) { return application->get_ActiveDocument(out); },
        [] { say(L" doc", Flavour::kWord); }, [] { say(L" document", Flavour::kWord); });
  application->Release();
  return withReference(document_);
}

template <class Flavour>
typename Flavour::Database* TCivilAutomation<Flavour>::GetDatabase() {
  if (database_) return withReference(database_);
  Document* document = GetDocument();
  if (!document) return nullptr;
  fetchInto(
      database_, [&](com::IDispatch** out) { return document->get_Database(out); }, [] { say(L" db", Flavour::kWord); },
      [] { say(L" database", Flavour::kWord); });
  document->Release();
  return withReference(database_);
}

template <class Flavour>
civil::IAeccPipeSettingsRoot* TCivilAutomation<Flavour>::GetSettings() {
  if constexpr (!std::is_same_v<Flavour, civil::PipeFlavour>) {
    return nullptr;
  } else {
    if (settings_) return withReference(settings_);
    Document* document = GetDocument();
    if (!document) return nullptr;
    fetchInto(
        settings_, [&](com::IDispatch** out) { return document->get_Settings(out); },
        [] { _PrintMessage(L"unable to get civil settings"); },
        [] { _PrintMessage(L"unable to get civilpipe settings"); });
    document->Release();
    return withReference(settings_);
  }
}

template class TCivilAutomation<civil::LandFlavour>;
template class TCivilAutomation<civil::PipeFlavour>;
template class TCivilAutomation<civil::RoadwayFlavour>;

bool _IsCivil3DRunning() {
  TCivilApp civil(0);
  civil::IAeccApplication* application = civil.GetApplication();
  if (!application) return false;
  application->Release();
  return true;
}
