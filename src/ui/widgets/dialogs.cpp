#include "ui/widgets/dialogs.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <deque>
#include <utility>

#include "ui/loom/loom2.h"

namespace dialogs {

namespace {

// When the last dialogs opened and closed, oldest first. Events are handled
// soon after they arrive, so a few periods cover every event still waiting.
struct OpenPeriod {
  double opened, closed;
};
constexpr size_t REMEMBERED_PERIODS = 16;

// Everything the dialogs keep between calls.
struct State {
  ALLEGRO_DISPLAY* parent = nullptr;  // the window the dialogs belong to
  Responder* responder = nullptr;
  std::vector<Shown> log;
  std::function<void()> before_box;
  std::deque<OpenPeriod> open_periods;
};
State state;

// Logs what is shown while a responder answers (only tests read the log).
void note(const Shown& what) {
  if (state.responder) state.log.push_back(what);
}

// Shows a dialog through `show` and remembers while it was open. A native
// dialog swallows the key releases of the keys that closed it (and a scripted
// one stands for it): no key may stay down after a dialog.
// Without Allegro there is neither a clock nor an event to drop.
template <typename Show>
auto while_open(Show show) {
  const bool timed = al_is_system_installed();
  const double opened = timed ? loom::now() : 0;
  auto answer = show();
  if (timed) {
    state.open_periods.push_back({opened, loom::now()});
    if (state.open_periods.size() > REMEMBERED_PERIODS) state.open_periods.pop_front();
  }
  loom::clearKeyState();
  return answer;
}

int native_message(const Shown& box) {
  if (!al_is_native_dialog_addon_initialized()) return 0;
  std::string buttons;
  for (const std::string& label : box.buttons) buttons += (buttons.empty() ? "" : "|") + label;
  return al_show_native_message_box(state.parent, box.title.c_str(), box.heading.c_str(),
                                    box.text.c_str(), buttons.empty() ? nullptr : buttons.c_str(),
                                    box.flags);
}

int show_message(const Shown& box) {
  if (state.before_box) {
    std::function<void()> prepare = std::move(state.before_box);
    state.before_box = nullptr;
    prepare();
  }
  note(box);
  return while_open(
      [&] { return state.responder ? state.responder->message(box) : native_message(box); });
}

std::vector<std::string> native_choose(const Shown& chooser) {
  std::vector<std::string> result;
  if (!al_is_native_dialog_addon_initialized()) return result;
  ALLEGRO_FILECHOOSER* fc = al_create_native_file_dialog(
      chooser.heading.empty() ? nullptr : chooser.heading.c_str(), chooser.title.c_str(),
      chooser.text.empty() ? nullptr : chooser.text.c_str(), chooser.flags);
  if (!fc) return result;
  // The GTK chooser reports success even when cancelled: the count tells.
  if (al_show_native_file_dialog(state.parent, fc)) {
    int n = al_get_native_file_dialog_count(fc);
    for (int i = 0; i < n; i++) {
      const char* p = al_get_native_file_dialog_path(fc, i);
      if (p) result.push_back(p);
    }
  }
  al_destroy_native_file_dialog(fc);
  return result;
}
}  // namespace

int ScriptedResponder::message(const Shown&) {
  if (answers.empty()) return 0;
  int a = answers.front();
  answers.erase(answers.begin());
  return a;
}

std::vector<std::string> ScriptedResponder::choose(const Shown&) {
  if (choices.empty()) return {};
  std::vector<std::string> c = choices.front();
  choices.erase(choices.begin());
  return c;
}

bool open_at(double time) {
  for (const OpenPeriod& p : state.open_periods) {
    if (p.opened <= time && time <= p.closed) return true;
  }
  return false;
}

void set_parent(ALLEGRO_DISPLAY* window) { state.parent = window; }

void set_responder(Responder* r) { state.responder = r; }
const std::vector<Shown>& shown() { return state.log; }
void clear_shown() { state.log.clear(); }

void before_next_message_box(std::function<void()> prepare) {
  state.before_box = std::move(prepare);
}

int message_box(const std::string& title, const std::string& heading, const std::string& text,
                int flags) {
  return show_message(Shown{"message", title, heading, text, flags, {}});
}

int choice_box(const std::string& title, const std::string& heading, const std::string& text,
               const std::vector<std::string>& buttons, int flags) {
  return show_message(Shown{"message", title, heading, text, flags, buttons});
}

std::vector<std::string> choose_files(const std::string& start, const std::string& title,
                                      const std::string& patterns, int flags) {
  Shown chooser{"file", title, start, patterns, flags, {}};
  note(chooser);
  return while_open(
      [&] { return state.responder ? state.responder->choose(chooser) : native_choose(chooser); });
}

std::string choose_folder(const std::string& start, const std::string& title) {
  Shown chooser{"folder", title, start, "", ALLEGRO_FILECHOOSER_FOLDER, {}};
  note(chooser);
  std::vector<std::string> r = while_open(
      [&] { return state.responder ? state.responder->choose(chooser) : native_choose(chooser); });
  return r.empty() ? std::string() : r.front();
}

}  // namespace dialogs
