#include "platform/acad/Alert.h"

#include <deque>

namespace acad {

namespace {

struct State {
  std::vector<std::wstring> shown;
  std::deque<int> answers;
  std::function<void(const std::wstring&)> display;
};

State& state() {
  static State value;
  return value;
}

}  // namespace

int acedAlert(const wchar_t* text) {
  state().shown.emplace_back(text ? text : L"");
  if (state().display) state().display(state().shown.back());
  if (state().answers.empty()) return RTNORM;
  const int answer = state().answers.front();
  state().answers.pop_front();
  return answer;
}

const std::vector<std::wstring>& AlertBox::shown() { return state().shown; }

void AlertBox::clear() {
  state().shown.clear();
  state().answers.clear();
}

void AlertBox::answer(int result) { state().answers.push_back(result); }

void AlertBox::setDisplay(std::function<void(const std::wstring&)> display) { state().display = std::move(display); }

}  // namespace acad
