// acedSSGet: the selection modes, the entity-type filter and the selection
// prompt with its scripted answers:
//   pick x,y  or  x,y         what lies under the aperture at the point (the
//                             cursor goes there first)
//   move x,y                  the cursor moves, the prompt goes on
//   window x1,y1 x2,y2        wholly inside the rectangle
//   crossing x1,y1 x2,y2      inside the rectangle or touching it
//   wpolygon x,y x,y x,y ...  wholly inside the polygon
//   handles H1 H2 ...         the entities of those handles
//   a keyword                 the keyword callback runs, the prompt goes on
//   none                      ends the selection
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostText.h"
#include "platform/acad/Prompt.h"
#include "platform/acad/SelectionGeometry.h"
#include "platform/acad/SelectionSets.h"

namespace acad {

namespace {

bool apertureRejected = false;

// The entity-type filter: a tree of DXF names, all of a level matching
// unless the level is an "<or" group.
struct TypeFilter {
  bool any = false;  // an "<or" group; otherwise all must match
  std::vector<std::wstring> names;
  std::vector<TypeFilter> groups;

  bool accepts(const std::wstring& dxfName) const {
    auto matches = [&](const std::wstring& name) { return hostCompareNoCase(name, dxfName) == 0; };
    auto groupAccepts = [&](const TypeFilter& group) { return group.accepts(dxfName); };
    if (any)
      return std::any_of(names.begin(), names.end(), matches) || std::any_of(groups.begin(), groups.end(), groupAccepts);
    return std::all_of(names.begin(), names.end(), matches) && std::all_of(groups.begin(), groups.end(), groupAccepts);
  }
};

// Reads the entries up to the end of the group that `closing` ends (null: the
// end of the chain); false for another group code or an unbalanced group.
bool parseFilter(const resbuf*& item, TypeFilter& filter, const wchar_t* closing) {
  for (; item; item = item->rbnext) {
    if (item->restype == 0 && item->resval.rstring) {
      filter.names.emplace_back(item->resval.rstring);
    } else if (item->restype == -4 && item->resval.rstring) {
      const std::wstring op = item->resval.rstring;
      if (closing && hostCompareNoCase(op, closing) == 0) return true;
      if (hostCompareNoCase(op, L"<or") != 0) return false;
      TypeFilter& group = filter.groups.emplace_back();
      group.any = true;
      item = item->rbnext;
      if (!parseFilter(item, group, L"or>")) return false;
      if (!item) return false;
    } else {
      return false;
    }
  }
  return !closing;
}

struct Selection {
  AcDbDatabase* database = nullptr;
  TypeFilter filter;
  bool filtered = false;

  detail::EntityTest test() const {
    if (!filtered) return {};
    return [this](const AcDbEntity& entity) { return filter.accepts(entity.isA() ? entity.isA()->dxfName() : L""); };
  }
  AcDbObjectIdArray find(const detail::SelectionArea& area, detail::SelectionRule rule) const {
    return detail::selectEntities(database, area, rule, test());
  }
  // False when a handle names no entity that can be selected.
  bool byHandles(const std::vector<std::wstring>& handles, AcDbObjectIdArray& found) const {
    detail::SelectableEntities selectable(database);
    const detail::EntityTest accept = test();
    for (const std::wstring& text : handles) {
      AcDbObjectId id;
      AcDbEntity* entity = nullptr;
      const AcDbHandle handle(text.c_str());
      if (handle.isNull() || database->getAcDbObjectId(id, false, handle) != eOk ||
          acdbOpenObject(entity, id, kForRead) != eOk)
        return false;
      const bool ok = selectable.selectable(*entity);
      if (ok && (!accept || accept(*entity)) && !found.contains(id)) found.append(id);
      entity->close();
      if (!ok) return false;
    }
    return true;
  }
};

bool readPoints(const std::vector<std::wstring>& words, size_t from, std::vector<AcGePoint2d>& points) {
  for (size_t i = from; i < words.size(); ++i) {
    AcGePoint3d point;
    if (!detail::parsePoint(words[i], point)) return false;
    points.push_back({point.x, point.y});
  }
  return true;
}

int answerSet(const AcDbObjectIdArray& found, ads_name ss) {
  if (found.isEmpty()) return RTERROR;
  return detail::newSelectionSet(std::vector<AcDbObjectId>(found.begin(), found.end()), ss);
}

struct PromptModes {
  bool single = false, everything = false, prompts = false, keywords = false;
};

// The modes of the selection prompt, each a ":" or "+" and one character.
bool parsePromptModes(const std::wstring& mode, PromptModes& modes) {
  for (size_t i = 0; i < mode.size(); i += 2) {
    if (i + 1 >= mode.size() || (mode[i] != L':' && mode[i] != L'+')) return false;
    const std::wstring item = mode.substr(i, 2);
    if (item == L":S") modes.single = true;
    else if (item == L":E") modes.everything = true;
    else if (item == L":$") modes.prompts = true;
    else if (item == L":K") modes.keywords = true;
    else if (item != L"+." && item != L"+W") return false;
  }
  return true;
}

std::vector<std::wstring> words(const std::wstring& answer) {
  std::wistringstream in(answer);
  std::vector<std::wstring> out;
  for (std::wstring word; in >> word;) out.push_back(word);
  return out;
}

// The selection prompt: answers until one ends it.
int selectByPrompt(const Selection& selection, const PromptModes& modes, const void* pt1, const void* pt2,
                   ads_name ss) {
  const auto* prompts = modes.prompts ? static_cast<const wchar_t* const*>(pt1) : nullptr;
  const wchar_t* prompt = prompts && prompts[0] ? prompts[0] : L"\nSelect objects: ";
  const detail::KeywordList keywords(modes.keywords ? static_cast<const wchar_t*>(pt2) : nullptr);
  CommandLine& commandLine = CommandLine::instance();
  AcDbObjectIdArray members;
  const int status = detail::askPrompt(prompt, [&](const std::wstring& answer, const detail::PromptOptions&) {
    if (const int keyword = keywords.find(answer); keyword >= 0) {
      SelectionKeywordCallback callback = nullptr;
      acedSSGetKwordCallbackPtr(&callback);
      if (callback) {
        resbuf* reply = callback(keywords.global(keyword).c_str());
        if (reply && reply->restype == RTSTR && reply->resval.rstring) commandLine.print(reply->resval.rstring);
        acutRelRb(reply);
      }
      return static_cast<int>(RTREJ);
    }
    // The cursor moves to a point given alone, as the host's pick does.
    AcGePoint3d cursor;
    const bool move = answer.rfind(L"move ", 0) == 0;
    if (detail::parsePoint(move ? answer.substr(5) : answer, cursor)) {
      detail::filteredPoint(cursor);
      if (move) return detail::kPromptWait;
    }
    std::vector<std::wstring> word = words(answer);
    if (detail::parsePoint(answer, cursor)) word = {L"pick", answer};
    const std::wstring verb = word.empty() ? std::wstring() : hostUpper(word[0]);
    std::vector<AcGePoint2d> points;
    AcDbObjectIdArray found;
    bool valid = readPoints(word, verb == L"HANDLES" ? word.size() : 1, points);
    if (!valid) {
    } else if (verb == L"PICK" && points.size() == 1) {
      if (!detail::parsePoint(answer, cursor)) detail::filteredPoint({points[0].x, points[0].y, 0});
      found = selection.find(detail::SelectionArea::aperture(points[0]), detail::SelectionRule::kCrossing);
      // Without ":E" a pick takes the entity drawn last of those under it.
      if (!modes.everything && found.length() > 1) found = AcDbObjectIdArray{found.last()};
    } else if ((verb == L"WINDOW" || verb == L"CROSSING") && points.size() == 2) {
      found = selection.find(detail::SelectionArea::rectangle(points[0], points[1]),
                             verb == L"WINDOW" ? detail::SelectionRule::kWindow : detail::SelectionRule::kCrossing);
    } else if (verb == L"WPOLYGON" && points.size() >= 3) {
      found = selection.find(detail::SelectionArea(points), detail::SelectionRule::kWindow);
    } else if (verb == L"HANDLES" && word.size() > 1) {
      valid = selection.byHandles(std::vector<std::wstring>(word.begin() + 1, word.end()), found);
    } else {
      valid = false;
    }
    if (!valid) {
      commandLine.print(L"\n*Invalid selection*");
      return static_cast<int>(RTREJ);
    }
    int added = 0;
    for (const AcDbObjectId& id : found)
      if (!members.contains(id)) {
        members.append(id);
        ++added;
      }
    commandLine.print(L"\n" + std::to_wstring(found.length()) + L" found");
    return modes.single && added > 0 ? static_cast<int>(RTNORM) : static_cast<int>(RTREJ);
  });
  if (status == RTNORM || status == RTNONE) return answerSet(members, ss);
  return status == RTCAN ? RTCAN : RTERROR;
}

}  // namespace

void acadSetApertureReject(bool reject) { apertureRejected = reject; }

int acedSSGet(const wchar_t* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss) {
  Selection selection;
  selection.database = acdbHostApplicationServicesWorkingDatabase();
  const resbuf* item = filter;
  if (!selection.database || !ss || !parseFilter(item, selection.filter, nullptr)) return RTERROR;
  selection.filtered = filter != nullptr;
  std::wstring name = mode ? mode : L"";
  if (!name.empty() && name.front() == L'_') name.erase(0, 1);
  const std::wstring upper = hostUpper(name);
  const auto* corner = static_cast<const double*>(pt1);
  const auto* opposite = static_cast<const double*>(pt2);

  if (upper == L"W") {
    if (!corner || !opposite) return RTERROR;
    return answerSet(selection.find(detail::SelectionArea::rectangle({corner[0], corner[1]}, {opposite[0], opposite[1]}),
                                    detail::SelectionRule::kWindow),
                     ss);
  }
  if (upper == L"CP" || upper == L"WP") {
    std::vector<AcGePoint2d> points;
    for (const auto* point = static_cast<const resbuf*>(pt1); point; point = point->rbnext) {
      if (point->restype != RTPOINT && point->restype != RT3DPOINT) return RTERROR;
      points.push_back({point->resval.rpoint[0], point->resval.rpoint[1]});
    }
    if (points.size() < 3) return RTERROR;
    return answerSet(selection.find(detail::SelectionArea(std::move(points)),
                                    upper == L"CP" ? detail::SelectionRule::kCrossing : detail::SelectionRule::kWindow),
                     ss);
  }
  if (upper == L":E") {
    if (!corner) return RTERROR;
    if (apertureRejected) return RTREJ;
    return answerSet(selection.find(detail::SelectionArea::aperture({corner[0], corner[1]}),
                                    detail::SelectionRule::kCrossing),
                     ss);
  }
  PromptModes modes;
  if (!parsePromptModes(upper, modes)) return RTERROR;
  return selectByPrompt(selection, modes, pt1, pt2, ss);
}

}  // namespace acad
