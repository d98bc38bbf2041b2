// The base class and event types of the form layer.
//
// Handlers are methods of a form, named after the control and the event
// (Button1Click, PasswordEdKeyPress); the form's constructor sets each event
// to its handler (see form.h). Every handler takes the sender first. An
// exception that leaves a handler is shown by the application's default
// exception handler; the window carries on.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace pagex::forms {

class TObject {
 public:
  virtual ~TObject() = default;
};

// A click, a form's creation.
using TNotifyEvent = std::function<void(TObject* Sender)>;
// A character typed into an edit, as one CP932 byte (for a double-byte
// character its lead byte). The handler may change a single-byte character;
// setting Key to 0 drops the keystroke.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
// Files dropped on a form from the shell, full paths in the system's own text.
using TDropFilesEvent =
    std::function<void(TObject* Sender, const std::vector<std::wstring>& Files)>;
// A request to close a form (its close box, its system menu, Close()). The
// handler sets CanClose to false to keep the form open.
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// How a modal form ended: the result its button or its close box gave.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = IDOK;
inline constexpr TModalResult mrCancel = IDCANCEL;

}  // namespace pagex::forms
