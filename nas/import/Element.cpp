#include "nas/import/Element.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "foundation/qorMessage.h"

namespace gmtry {

namespace {

double componentOf(double value) { return std::isnan(value) ? 0.0 : value; }

bool readUnsigned(const qorString& text, unsigned long& value) {
  value = 0;
  if (std::sscanf(text.GetNarrowText().c_str(), "%lu", &value) == 1) return true;
  value = 0;
  return false;
}

// The decimal digits of the number, written before the end.
wchar_t* decimal(unsigned long number, wchar_t* end) {
  do {
    *--end = static_cast<wchar_t>(L'0' + number % 10);
    number /= 10;
  } while (number);
  return end;
}

}  // namespace

// A pass makes several keys per row it finds in the window: no format string,
// the text put together in place, on the stack when it fits.
qorString MakeElementKey(unsigned long first, unsigned long second, const qorString& gmlId) {
  wchar_t digits[2 * 20 + 1];
  wchar_t* const end = digits + sizeof digits / sizeof digits[0];
  wchar_t* begin = decimal(first, end);
  *--begin = L'/';
  begin = decimal(second, begin);
  const std::size_t numbers = static_cast<std::size_t>(end - begin);
  const std::wstring& id = gmlId.GetWideText();
  wchar_t small[96];
  std::wstring large;
  wchar_t* key = small;
  if (numbers + 2 + id.size() > sizeof small / sizeof small[0]) {
    large.resize(numbers + 1 + id.size());
    key = large.data();
  }
  std::wmemcpy(key, begin, numbers);
  key[numbers] = L';';
  std::wmemcpy(key + numbers + 1, id.data(), id.size());
  key[numbers + 1 + id.size()] = L'\0';
  return qorString(key);
}

qorString ParseElementKey(const qorString& key, unsigned long& first, unsigned long& second) {
  const int semicolon = key.Find(L";");
  if (semicolon <= 0 || semicolon >= key.GetLength()) return key;
  const qorString numbers = key.Mid(0, semicolon);
  const int slash = numbers.Find(L"/");
  if (slash <= 0 || slash >= numbers.GetLength()) return key;
  readUnsigned(numbers.Mid(0, slash), second);
  readUnsigned(numbers.Mid(slash + 1), first);
  return key.Mid(semicolon + 1);
}

Element::Element() : qorArray<double*>(0, 8), CadObjects(0, 2) {}

Element::Element(const Element& other)
    : qorArray<double*>(0, 8),
      GmlId(other.GmlId),
      ClassName(other.ClassName),
      Kind(other.Kind),
      AreaSignature(other.AreaSignature),
      LineSignature(other.LineSignature),
      PointSignature(other.PointSignature),
      Angle(other.Angle),
      Scale(other.Scale),
      Text(other.Text),
      Length(other.Length),
      Area(other.Area),
      CadObjects(0, 2),
      State(other.State) {
  for (const double* tuple : static_cast<const qorArray<double*>&>(other)) AddPoint(tuple[0], tuple[1], tuple[2]);
}

Element::~Element() { RemoveAllPoints(); }

void Element::RemoveLastPoint() {
  if (IsEmpty()) throw std::out_of_range("gmtry::Element::RemoveLastPoint: no point");
  delete[] (*this)[GetCount() - 1];
  RemoveAt(GetCount() - 1);
}

void Element::RemoveAllPoints() {
  for (double* tuple : *this) delete[] tuple;
  RemoveAll();
}

void Element::SetPointCount(int n) {
  while (GetCount() > n && GetCount() > 0) RemoveLastPoint();
}

void Element::AddPoint(double x, double y, double z) { Add(new double[3]{x, y, z}); }

void Element::AddPointFromText(const qorString& text) {
  double x = 0.0, y = 0.0, z = 0.0;
  if (std::sscanf(text.GetNarrowText().c_str(), "%lf %lf %lf", &x, &y, &z) != 3) {
    const qorArray<qorString> words = qorArray<qorString>::SplitWhite(text);
    if (words.GetCount() > 0) x = words[0].ToDouble(x);
    if (words.GetCount() > 1) y = words[1].ToDouble(y);
    if (words.GetCount() > 2) z = words[2].ToDouble(z);
  }
  AddPoint(x, y, z);
}

void Element::AddPointsFromText(const qorString& text) {
  const qorArray<qorString> pieces = qorArray<qorString>::Split(text, L",");
  for (const qorString& piece : pieces) AddPointFromText(piece);
}

int Element::RemovePointAt(int position) { return RemovePoints(position, position); }

int Element::RemovePoints(int first, int last) {
  if (first < 0) first = 0;
  if (last >= GetCount()) last = GetCount() - 1;
  for (int i = last; i >= first; --i) {
    delete[] (*this)[i];
    RemoveAt(i);
  }
  return first;
}

acad::AcGePoint3d Element::GetPoint(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  const double* tuple = (*this)[index];
  return {componentOf(tuple[0]), componentOf(tuple[1]), componentOf(tuple[2])};
}

void Element::SetPoint(int index, const acad::AcGePoint3d& point) {
  if (index < 0 || index >= GetCount()) return;
  double* tuple = (*this)[index];
  tuple[0] = point.x;
  tuple[1] = point.y;
  tuple[2] = point.z;
}

acad::AcGePoint3dArray Element::GetPoints() const {
  acad::AcGePoint3dArray points;
  for (int i = 0; i < GetCount(); ++i) points.append(GetPoint(i));
  return points;
}

void Element::SetCadObject(acad::AcDbObjectId id, std::int32_t order) {
  CadObjects.RemoveAll();
  AddCadObject(id, order);
}

void Element::AddCadObject(acad::AcDbObjectId id, std::int32_t order) { CadObjects.Add({id, order}); }

ElemCADObjData Element::GetCadObject(int index) const {
  if (index < 0 || index >= CadObjects.GetCount()) return {};
  return CadObjects[index];
}

acad::AcDbObjectId Element::GetCadObjectId(int index) const {
  if (index < 0 || index >= CadObjects.GetCount()) return acad::AcDbObjectId::fromOldId(-1);
  return CadObjects[index].id;
}

ElementList::ElementList(const ElementList& other) : cadObjects_(other.cadObjects_), cadIndex_(other.cadIndex_) {
  for (const auto& [key, element] : other.elements_)
    if (element) elements_.emplace(key, new Element(*element));
  Index();
}

void ElementList::Index() {
  index_.clear();
  for (auto it = elements_.begin(); it != elements_.end(); ++it) index_.emplace(it->first.GetWideText(), it);
}

ElementList::ElementMap::iterator ElementList::Locate(const qorString& key) const {
  const auto found = index_.find(std::wstring_view(key.GetWideText()));
  return found == index_.end() ? const_cast<ElementMap&>(elements_).end() : found->second;
}

ElementList& ElementList::operator=(const ElementList& other) {
  if (&other == this) return *this;
  DeleteElements();
  for (const auto& [key, element] : other.elements_)
    if (element) elements_.emplace(key, new Element(*element));
  Index();
  cadObjects_ = other.cadObjects_;
  cadIndex_ = other.cadIndex_;
  return *this;
}

ElementList::~ElementList() { DeleteElements(); }

void ElementList::DeleteElements() {
  for (auto& [key, element] : elements_) delete element;
  elements_.clear();
  index_.clear();
  cadObjects_.RemoveAll();
  cadIndex_.clear();
}

void ElementList::GetElementsByState(const std::vector<TElementState>& states, std::vector<Element*>& elements) const {
  elements.clear();
  for (const auto& [key, element] : elements_) {
    if (!element) continue;
    if (states.empty()) {
      elements.push_back(element);
      continue;
    }
    for (TElementState state : states)
      if (element->State == state) elements.push_back(element);
  }
}

void ElementList::Add(Element* element) {
  if (!element || element->GmlId.IsEmpty()) return;
  if (Locate(element->GmlId) == elements_.end()) {
    // Rows mostly come in key order: the hint makes such an insert one comparison.
    const auto it = elements_.emplace_hint(elements_.end(), element->GmlId, element);
    index_.emplace(it->first.GetWideText(), it);
  }
  for (const ElemCADObjData& record : element->CadObjects)
    if (cadIndex_.try_emplace(record, cadObjects_.GetCount()).second) cadObjects_.Add(record);
}

Element* ElementList::Find(const qorString& key) const {
  const auto found = Locate(key);
  return found == elements_.end() ? nullptr : found->second;
}

void ElementList::Remove(Element* element, bool withCadObjects) {
  if (!element) return;
  const auto found = Locate(element->GmlId);
  if (found == elements_.end() || found->second != element) return;
  index_.erase(std::wstring_view(found->first.GetWideText()));
  elements_.erase(found);
  if (withCadObjects)
    for (const ElemCADObjData& record : element->CadObjects) {
      const auto found = cadIndex_.find(record);
      if (found == cadIndex_.end()) continue;
      // The table holds each record once: the last one takes the gap.
      const int at = found->second, last = cadObjects_.GetCount() - 1;
      cadIndex_.erase(found);
      if (at != last) {
        cadObjects_[at] = cadObjects_[last];
        cadIndex_[cadObjects_[at]] = at;
      }
      cadObjects_.RemoveAt(last);
    }
  delete element;
}

bool ElementList::SetEleState(const qorString& key, TElementState state) {
  if (key.IsEmpty()) return false;
  const auto found = Locate(key);
  if (found == elements_.end()) return false;
  if (found->second) {
    found->second->State = state;
  } else {
    qorString text;
    text.Format(L"%s: Ein Element mit der GmlId %s wurde nicht erzeugt", L"gmtry::ElementList::SetEleState",
                static_cast<const wchar_t*>(key));
    _PrintMessage(text);
  }
  return true;
}

void ElementList::ResetStates() {
  for (auto& [key, element] : elements_)
    if (element) element->State = ElementStale;
}

}  // namespace gmtry
