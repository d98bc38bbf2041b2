// The modal message dialog of the error kind, for errors in the user's input:
// caption "ｴﾗｰ", the system's error icon, the message and one OK button that is
// both default and cancel button, centred on the screen. Returns when the user
// has closed it.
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

}  // namespace pagex::forms
