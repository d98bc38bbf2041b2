#include "settings/sysset.h"

#include "app/main.h"

namespace pagex {

TSysSetFm* SysSetFm = nullptr;

namespace {

using forms::ControlKind;
using forms::ControlDef;

// OK and Cancel; the folder edits and their browse buttons come with the
// dialog's own change.
constexpr ControlDef kControls[] = {
    {.kind = ControlKind::kButton, .name = "Button1", .id = IDOK, .caption = L"OK",
     .bounds = {140, 169, 75, 25}, .tabOrder = 0, .options = forms::kDefaultButton,
     .modalResult = forms::mrOk},
    {.kind = ControlKind::kButton, .name = "Button2", .id = IDCANCEL, .caption = L"ｷｬﾝｾﾙ",
     .bounds = {220, 169, 75, 25}, .tabOrder = 1, .options = forms::kCancelButton,
     .modalResult = forms::mrCancel},
};

constexpr forms::FormDef kSysSetFm{
    .className = L"TSysSetFm",
    .caption = L"環境設定",
    .clientWidth = 318,
    .clientHeight = 205,
    .position = forms::Position::kScreenCenter,
    .font = {L"ＭＳ Ｐゴシック", 12, SHIFTJIS_CHARSET},
    .onCreate = "FormCreate",
    .controls = kControls,
};

}  // namespace

TSysSetFm::TSysSetFm() : forms::TForm(kSysSetFm) {}

TSysSetFm::~TSysSetFm() {
  if (SysSetFm == this) SysSetFm = nullptr;
}

void TSysSetFm::Bind(forms::Binder& b) {
  b.Control("Button1", Button1);
  b.Control("Button2", Button2);
  b.Handler("FormCreate", this, &TSysSetFm::FormCreate);
}

void TSysSetFm::FormCreate(forms::TObject*) { LoadFolderSettings(); }

}  // namespace pagex
