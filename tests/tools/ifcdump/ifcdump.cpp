// ifcdump <file>: IFC++ reads the file (ReaderSTEP::loadModelFromFile) and
// prints, in UTF-8,
//   schema <FILE_SCHEMA>
//   pset <name>                                  per property set, in file order
//   <set>|<property>|<value>|<IfcType>           per single value of the set
// Reals print with 15 significant digits, booleans as true/false. Messages of
// the reader that are warnings or errors go to standard error; an error makes
// the exit code 2.
#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <memory>
#include <string>

#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProperty.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcValue.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

// IFC++ switches to the locale "en_US.utf8" (or "en-US") while it reads and
// refuses the file when that is not installed, as on a bare system. Its
// wish stands for the numbers' form only, which the C locale's UTF-8 variant
// gives as well: the tool takes those names to it.
extern "C" __attribute__((visibility("default"))) char* setlocale(int category, const char* locale) {
  using Real = char* (*)(int, const char*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "setlocale"));
  if (locale && (!std::strcmp(locale, "en-US") || !strcasecmp(locale, "en_US.utf8") ||
                 !strcasecmp(locale, "en_US.UTF-8")))
    locale = "C.UTF-8";
  return real(category, locale);
}

namespace {

bool failed = false;

std::string utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::wstring wide(const std::string& utf8Text) {
  std::wstring out;
  for (std::size_t i = 0; i < utf8Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8Text[i]);
    if (c < 0x80) {
      out += static_cast<wchar_t>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8Text.size()) {
      out += static_cast<wchar_t>(((c & 0x1F) << 6) | (utf8Text[++i] & 0x3F));
    } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8Text.size()) {
      const int a = utf8Text[++i] & 0x3F, b = utf8Text[++i] & 0x3F;
      out += static_cast<wchar_t>(((c & 0x0F) << 12) | (a << 6) | b);
    }
  }
  return out;
}

void onMessage(void*, shared_ptr<StatusCallback::Message> message) {
  if (std::getenv("IFCDUMP_ALL")) std::cerr << "msg " << message->m_message_type << " " << utf8(message->m_message_text) << "\n";
  if (message->m_message_type != StatusCallback::MESSAGE_TYPE_WARNING &&
      message->m_message_type != StatusCallback::MESSAGE_TYPE_ERROR)
    return;
  if (message->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR) failed = true;
  std::cerr << utf8(message->m_message_text) << "\n";
}

// The value and its type name; empty type for a value of another type.
std::pair<std::string, std::string> valueOf(const shared_ptr<IfcValue>& value) {
  if (auto v = dynamic_pointer_cast<IfcInteger>(value)) return {std::to_string(v->m_value), "IfcInteger"};
  if (auto v = dynamic_pointer_cast<IfcReal>(value)) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", v->m_value);
    return {buffer, "IfcReal"};
  }
  if (auto v = dynamic_pointer_cast<IfcBoolean>(value)) return {v->m_value ? "true" : "false", "IfcBoolean"};
  if (auto v = dynamic_pointer_cast<IfcLabel>(value)) return {utf8(v->m_value), "IfcLabel"};
  if (value) return {"", value->className()};
  return {"", "$"};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ifcdump <file>\n";
    return 1;
  }
  auto model = std::make_shared<BuildingModel>();
  auto reader = std::make_shared<ReaderSTEP>();
  static int owner = 0;  // the reader calls back only with an object given
  reader->setMessageCallBack(&owner, &onMessage);
  model->setMessageCallBack(&owner, &onMessage);
  reader->loadModelFromFile(wide(argv[1]), model);
  // The schema as the file's header names it: the model itself holds the
  // schema it converted the entities to.
  const std::wstring& header = model->getFileHeader();
  std::wstring schema;
  const std::size_t at = header.find(L"FILE_SCHEMA");
  if (at != std::wstring::npos) {
    const std::size_t from = header.find(L'\'', at), to = header.find(L'\'', from + 1);
    if (from != std::wstring::npos && to != std::wstring::npos) schema = header.substr(from + 1, to - from - 1);
  }
  std::cout << "schema " << utf8(schema) << "\n";
  for (const auto& [id, entity] : model->getMapIfcEntities()) {
    auto set = dynamic_pointer_cast<IfcPropertySet>(entity);
    if (!set) continue;
    const std::string name = set->m_Name ? utf8(set->m_Name->m_value) : "";
    std::cout << "pset " << name << "\n";
    for (const shared_ptr<IfcProperty>& property : set->m_HasProperties) {
      auto single = dynamic_pointer_cast<IfcPropertySingleValue>(property);
      if (!single) continue;
      const auto [value, type] = valueOf(single->m_NominalValue);
      std::cout << name << "|" << (single->m_Name ? utf8(single->m_Name->m_value) : "") << "|" << value << "|" << type
                << "\n";
    }
  }
  return failed ? 2 : 0;
}
