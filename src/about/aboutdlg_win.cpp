#include "about/aboutdlg.h"

namespace pagex {

TAboutBox* AboutBox = nullptr;

namespace {

using forms::ControlKind;
using forms::ControlDef;

enum : int { IDT_PANEL = 101, IDT_PRODUCT_NAME, IDT_VERSION, IDT_COPYRIGHT };

constexpr forms::FontDef kProductNameFont{L"Times New Roman", 32, ANSI_CHARSET, true, true};

// The labels show the layout's own texts until the box reads the program's
// version resource.
constexpr ControlDef kControls[] = {
    {.kind = ControlKind::kPanel, .name = "Panel1", .id = IDT_PANEL, .caption = L"",
     .bounds = {8, 8, 277, 105}, .tabOrder = 0, .options = forms::kLowered},
    {.kind = ControlKind::kButton, .name = "OKButton", .id = IDOK, .caption = L"OK",
     .bounds = {118, 127, 64, 33}, .tabOrder = 1, .options = forms::kDefaultButton,
     .modalResult = forms::mrOk},
    {.kind = ControlKind::kLabel, .name = "ProductNameLbl", .id = IDT_PRODUCT_NAME,
     .caption = L"ProductName", .bounds = {8, 16, 265, 41}, .options = forms::kCentered,
     .font = &kProductNameFont, .parent = "Panel1"},
    {.kind = ControlKind::kLabel, .name = "VersionLbl", .id = IDT_VERSION, .caption = L"Version",
     .bounds = {8, 58, 265, 10}, .options = forms::kCentered, .parent = "Panel1"},
    {.kind = ControlKind::kLabel, .name = "CopyrightLbl", .id = IDT_COPYRIGHT,
     .caption = L"Copyright", .bounds = {8, 78, 265, 14}, .options = forms::kCentered,
     .parent = "Panel1"},
};

constexpr forms::FormDef kAboutBox{
    .className = L"TAboutBox",
    .caption = L"ﾊﾞｰｼﾞｮﾝ情報",
    .clientWidth = 293,
    .clientHeight = 167,
    .position = forms::Position::kScreenCenter,
    .font = {L"ＭＳ Ｐゴシック", 12, SHIFTJIS_CHARSET},
    .controls = kControls,
};

}  // namespace

TAboutBox::TAboutBox() : forms::TForm(kAboutBox) {}

TAboutBox::~TAboutBox() {
  if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::Bind(forms::Binder& b) {
  b.Control("Panel1", Panel1);
  b.Control("OKButton", OKButton);
  b.Control("ProductNameLbl", ProductNameLbl);
  b.Control("VersionLbl", VersionLbl);
  b.Control("CopyrightLbl", CopyrightLbl);
}

}  // namespace pagex
