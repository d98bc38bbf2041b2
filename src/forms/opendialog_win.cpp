#include "forms/opendialog.h"

#include <commdlg.h>

#include <cwchar>
#include <vector>

#include "forms/form.h"
#include "forms/msgdlg.h"
#include "text/encoding.h"

namespace pagex::forms {

bool TOpenDialog::Execute() {
  // "text|pattern|..." becomes the system's list of strings ended by an empty one.
  std::wstring filter = Filter;
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.push_back(L'\0');

  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring initial = Cp932ToWide(FileName);
  if (initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_.Handle();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.Flags = Options;
  BOOL confirmed = ::GetOpenFileNameW(&ofn);
  if (!confirmed && ::CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
    // A name the dialog cannot start from (a wildcard, a bad character):
    // open without one rather than not at all.
    file[0] = L'\0';
    confirmed = ::GetOpenFileNameW(&ofn);
  }
  if (!confirmed) {
    // A cancel leaves no error; a dialog that could not be shown says so, with
    // the file it was to open on, rather than doing nothing.
    if (const DWORD error = ::CommDlgExtendedError()) {
      wchar_t code[32];
      ::swprintf(code, 32, L"ﾀﾞｲｱﾛｸﾞ ｴﾗｰ (0x%04lX)", static_cast<unsigned long>(error));
      ShowErrorDialogW(std::wstring(code) + L"\nファイルを開くダイアログを表示できません:\n" + initial);
    }
    return false;
  }
  FilterIndex = static_cast<int>(ofn.nFilterIndex);

  std::string chosen;
  if (!WideToCp932(file.data(), chosen)) {
    ShowPathWithoutCp932Form(file.data());
    return false;
  }
  FileName = std::move(chosen);
  return true;
}

}  // namespace pagex::forms
