// The modal message dialogs, each a system message box centred on the screen
// that returns when the user has closed it. The error kind, for errors in the
// user's input: caption "ｴﾗｰ", the system's error icon, the message and one OK
// button that is both default and cancel button. The question and information
// kinds are captioned with the application's title, as its error box is.
#pragma once

#include <string>
#include <string_view>

namespace pagex::forms {

// The message as CP932 text.
void ShowErrorDialog(std::string_view message);
// The message in the system's own text, for what has no CP932 form.
void ShowErrorDialogW(std::wstring_view message);

// Refuses a path that the user chose or dropped but that has no CP932 form,
// naming it in an error dialog.
void ShowPathWithoutCp932Form(std::wstring_view path);

enum class Answer { kYes, kNo, kCancel };

// A question with the question icon and Yes, No and Cancel: Yes is the default
// button (Enter), and Esc and the close box answer Cancel, as does a box that
// cannot be shown.
Answer AskYesNoCancel(std::wstring_view question);

// A notice with the information icon and one OK.
void ShowInformation(std::wstring_view message);

// A box's text with every word too wide for a line of the box broken into
// lines: a path after its backslashes, anything else where it must be. The
// system's box breaks lines at blanks only, and makes itself as wide as its
// widest word.
std::wstring WrapForBox(std::wstring_view text);

}  // namespace pagex::forms
