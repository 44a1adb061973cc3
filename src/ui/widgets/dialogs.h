// The one place that shows native message boxes and file and folder choosers.
// Tests install a scripted responder instead of the native dialogs and read
// back what would have been shown.
#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <string>
#include <vector>

namespace dialogs {

// What a dialog showed: kind is "message", "file" or "folder".
struct Shown {
  std::string kind;
  std::string title;
  std::string heading;               // message boxes: the heading; choosers: the start path
  std::string text;                  // message boxes: the text; file choosers: the patterns
  int flags = 0;                     // Allegro message-box or file-chooser flags
  std::vector<std::string> buttons;  // message boxes with buttons of their own
};

// Answers dialogs in place of the native ones.
class Responder {
 public:
  virtual ~Responder() = default;
  // 1 for Yes/OK, 2 for No/Cancel, 0 when the box was closed; for a box
  // with buttons of its own, the 1-based number of the button pressed.
  virtual int message(const Shown& box) = 0;
  // The chosen paths; empty when cancelled.
  virtual std::vector<std::string> choose(const Shown& chooser) = 0;
};

// A responder that answers from queues and keeps a log of what was shown.
// Unscripted message boxes answer 0 (closed); unscripted choosers cancel.
class ScriptedResponder : public Responder {
 public:
  std::vector<int> answers;
  std::vector<std::vector<std::string>> choices;
  int message(const Shown& box) override;
  std::vector<std::string> choose(const Shown& chooser) override;
};

// The window the native dialogs belong to (null: none, before it exists).
void set_parent(ALLEGRO_DISPLAY* window);

// Installs a responder (not owned); null restores the native dialogs.
void set_responder(Responder* r);

// Every dialog shown since the last clear_shown() while a responder was
// installed (native dialogs are not logged, so the log cannot grow for a
// whole run).
const std::vector<Shown>& shown();
void clear_shown();

// Whether a dialog (native or scripted) was open at `time`, a time on the
// toolkit's clock (loom::now: al_get_time in the program, the clock that
// stamps every Allegro event). A native dialog blocks the event loop but not
// the main window: menu picks, keys and clicks made there meanwhile wait in
// the queue, stamped with when they happened, and the loop drops them. The
// last few dialogs are remembered.
bool open_at(double time);

// Each of the following clears the toolkit's key state when the dialog is
// gone: the keys that closed it never send their releases to the window.

// Runs `prepare` once, right before the next message box is shown (native or
// scripted): start-up draws the window there, so that a box covers a drawn
// window, and nothing waits when no box appears. An empty function cancels a
// pending one.
void before_next_message_box(std::function<void()> prepare);

// Shows a message box on the main window with Allegro's message-box flags
// (ALLEGRO_MESSAGEBOX_YES_NO, ...). Returns 1 for Yes/OK, 2 for No/Cancel and
// 0 when the box was closed or could not be shown.
int message_box(const std::string& title, const std::string& heading, const std::string& text,
                int flags);

// Shows a message box with buttons of its own, labelled `buttons` from left
// to right. The first one has the focus, so Return picks it: put the answer
// that keeps the user's work first. Returns the 1-based number of the button
// pressed, and 0 when the box was closed, Escaped or could not be shown.
int choice_box(const std::string& title, const std::string& heading, const std::string& text,
               const std::vector<std::string>& buttons, int flags);

// Shows a file chooser starting at `start` with Allegro's file-chooser flags;
// returns the chosen paths, empty when cancelled.
std::vector<std::string> choose_files(const std::string& start, const std::string& title,
                                      const std::string& patterns, int flags);

// Shows a folder chooser starting at `start`; empty when cancelled.
std::string choose_folder(const std::string& start, const std::string& title);

}  // namespace dialogs
