// Module SHBFFEX: TSHBrowseForFolderEx, the shell's folder picker with a folder
// to preselect, a root, placement of the picker window and a selection-change
// event; the results are the chosen folder's path and display name as CP932
// text. Windows only.
//
// The picker runs modally on the calling thread. Texts given to and taken from
// the component are CP932; they are converted to and from the shell's wide text
// here, with code page 932 named. A chosen item whose path or display name has
// no CP932 form is refused: Execute returns false, both results stay empty and
// Refusal() says brNoCp932Form (RefusedPath() holds the name as the shell gave
// it, for a message), so such a folder can never become a setting.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "shell/shell_ptr.h"

namespace pagex {

enum TShowStyle : std::uint8_t { ssNone, ssCenterScreen, ssClient };

enum TSelectFolder : std::uint8_t {
  sfDesktop, sfManual, sfDrives, sfDesktopDir, sfFavorites, sfPrograms,
  sfRecent, sfSendTo, sfStartMenu, sfStartup, sfTemplates
};

enum TRootFolder : std::uint8_t {
  rfDesktop, rfManual, rfDrives, rfDesktopDir, rfFavorites, rfPrograms,
  rfRecent, rfSendTo, rfStartMenu, rfStartup, rfTemplates
};

enum TSHBrowseOption : std::uint8_t {
  sboDontGoBelowDomain, sboReturnFSAncestors, sboReturnOnlyFSDirs,
  sboStatusTextAndShowPath, sboStatusText
};

// obsNone leaves the picker's OK button as it is.
enum TOKButtonState : std::uint8_t { obsNone, obsEnable, obsDisable };

// Why the last Execute has no result although the user chose an item.
enum TBrowseRefusal : std::uint8_t { brNone, brNoCp932Form };

// A set of TSHBrowseOption in one byte: bit n stands for the option of value n.
class TSHBrowseOptions {
 public:
  constexpr TSHBrowseOptions() = default;
  constexpr TSHBrowseOptions(std::initializer_list<TSHBrowseOption> options) {
    for (TSHBrowseOption o : options) bits_ |= Bit(o);
  }
  constexpr bool Contains(TSHBrowseOption o) const { return (bits_ & Bit(o)) != 0; }
  constexpr std::uint8_t Bits() const { return bits_; }
  friend constexpr bool operator==(TSHBrowseOptions, TSHBrowseOptions) = default;

 private:
  static constexpr std::uint8_t Bit(TSHBrowseOption o) {
    return static_cast<std::uint8_t>(1u << o);
  }
  std::uint8_t bits_ = 0;
};

class TSHBrowseForFolderEx;

// The selection-change event: Sender, the picker window, the selected item's
// path (CP932; empty for an item without a file-system path or whose path has
// no CP932 form), and, in-out, the status text (CP932) and the OK button state.
using TSHBrowseEvent = std::function<void(TSHBrowseForFolderEx& Sender, HWND Wnd, const std::string& Path,
                                          std::string& ShowText, TOKButtonState& OKButtonState)>;

// Special-folder ids (CSIDL values) by TSelectFolder and by TRootFolder; the
// manual row is the desktop, used when the typed name gives no folder.
inline constexpr std::array<int, 11> PickerFolderIds = {
    CSIDL_DESKTOP, CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_DESKTOPDIRECTORY, CSIDL_FAVORITES, CSIDL_PROGRAMS,
    CSIDL_RECENT, CSIDL_SENDTO, CSIDL_STARTMENU, CSIDL_STARTUP, CSIDL_TEMPLATES};
// The two enumerations list the same folders in the same order.
inline constexpr const auto& SelectFolderIds = PickerFolderIds;
inline constexpr const auto& RootFolderIds = PickerFolderIds;

// The picker flag of each TSHBrowseOption.
inline constexpr std::array<UINT, 5> BrowseOptionFlags = {
    BIF_DONTGOBELOWDOMAIN, BIF_RETURNFSANCESTORS, BIF_RETURNONLYFSDIRS, BIF_STATUSTEXT, BIF_STATUSTEXT};

class TSHBrowseForFolderEx {
 public:
  // owner: the window of the form that owns the component, where ssClient
  // places the picker; it may be null or made later (SetOwner).
  explicit TSHBrowseForFolderEx(HWND owner = nullptr);
  virtual ~TSHBrowseForFolderEx();
  TSHBrowseForFolderEx(const TSHBrowseForFolderEx&) = delete;
  TSHBrowseForFolderEx& operator=(const TSHBrowseForFolderEx&) = delete;

  // Shows the picker modally; true when the user chose an item. Afterwards
  // FolderPath and DisplayName hold the choice (both empty after a cancel, a
  // failure or a refusal).
  virtual bool Execute();

  TSelectFolder SelectFolder() const { return FSelFolder; }
  void SetSelectFolder(TSelectFolder v) { FSelFolder = v; }
  const std::string& SelectFolderName() const { return FSelFolderName; }
  void SetSelectFolderName(const std::string& v) { FSelFolderName = v; }
  const std::string& Caption() const { return FTitle; }
  void SetCaption(const std::string& v) { FTitle = v; }
  TSHBrowseOptions Options() const { return FBrowseOptions; }
  void SetOptions(TSHBrowseOptions v) { FBrowseOptions = v; }
  const TSHBrowseEvent& OnSelectionChanged() const { return FOnSelChanged; }
  void SetOnSelectionChanged(TSHBrowseEvent v) { FOnSelChanged = std::move(v); }
  TRootFolder RootFolder() const { return FRoot; }
  void SetRootFolder(TRootFolder v) { FRoot = v; }
  const std::string& RootFolderName() const { return FRootName; }
  void SetRootFolderName(const std::string& v) { FRootName = v; }
  TShowStyle ShowStyle() const { return FStyle; }
  void SetShowStyle(TShowStyle v) { FStyle = v; }

  const std::string& FolderPath() const { return FFolderPath; }
  const std::string& DisplayName() const { return FDisplayName; }
  TBrowseRefusal Refusal() const { return FRefusal; }
  const std::wstring& RefusedPath() const { return FRefusedPath; }

  HWND Owner() const { return FOwner; }
  void SetOwner(HWND owner) { FOwner = owner; }
  // The window that owns the picker and is disabled while it is up. When none
  // is set, the root owner of Owner() serves (the program's main window for a
  // dialog that it owns); with neither, the picker has no owner.
  HWND ApplicationWindow() const { return FAppWindow; }
  void SetApplicationWindow(HWND wnd) { FAppWindow = wnd; }

  // The picker's flags for the options; statusShowsPath tells whether the
  // status line shows the selected path.
  static UINT BrowseFlags(TSHBrowseOptions options, bool& statusShowsPath);
  // Where CenterInWorkArea puts a window of rectangle window in workArea.
  static POINT CenterPosition(const RECT& window, const RECT& workArea);

  // The routine the picker calls; data is the component. Always 0.
  static int CALLBACK BrowseCallbackProc(HWND Wnd, UINT message, LPARAM param, LPARAM data);

  ShellIdList GetSelectIdList(IShellFolder* desktop) const;
  ShellIdList GetRootIdList(IShellFolder* desktop) const;
  static bool IsFolderIdList(IShellFolder* folder, LPCITEMIDLIST idList);

  static void CenterInWorkArea(HWND window);
  static void MoveToClientOrigin(HWND owner, HWND window);

 protected:
  virtual void DoSelectionChanged(HWND Wnd, const std::string& Path, std::string& ShowText,
                                  TOKButtonState& OKButtonState);

 private:
  HWND ResolvedAppWindow() const;
  ShellIdList IdListFor(IShellFolder* desktop, bool manual, const std::string& name, int csidl) const;
  void Callback(HWND Wnd, UINT message, LPARAM param);

  TShowStyle FStyle;
  ShellIdList FSelIdList;
  bool FStatusShowsPath = false;
  TSelectFolder FSelFolder;
  std::string FSelFolderName;
  std::string FFolderPath;
  std::string FRootName;
  TRootFolder FRoot;
  std::string FDisplayName;
  std::string FTitle;
  TSHBrowseOptions FBrowseOptions;
  TSHBrowseEvent FOnSelChanged;

  HWND FOwner;
  HWND FAppWindow = nullptr;
  TBrowseRefusal FRefusal = brNone;
  std::wstring FRefusedPath;
};

}  // namespace pagex
