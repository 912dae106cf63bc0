// File > Page Setup in the started program, as the frame hears it: the
// fields open with the current file's header and footer parts and margins,
// OK stores what was typed in the print layout, Escape changes nothing. A
// picture of the dialog is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <win/user.h>

#include <cstring>
#include <string>

#include "dialog_driving.h"
#include "dlgmgr.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "menus.h"
#include "pagesettings.h"
#include "program_keys.h"
#include "run_bound.h"
#include "view.h"
#include "view_fixture.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

constexpr WPARAM kPageSetup = 1033;
constexpr int kHeaderLeft = 851, kHeaderCentre = 852, kHeaderRight = 853, kFooterLeft = 854, kMarginTop = 857,
              kMarginBottom = 858, kMarginLeft = 859;

TEST(EntryPageSetup, TheDialogShowsAndStoresTheHeaderFooterAndMargins) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(CurrentFormatSet, nullptr);
  const char kept[] = "Plan|Draft|Page #";
  ASSERT_EQ(DisplayOptionSet(kept, 0, 129), 0);
  char topText[40] = "";
  MeasureToText(CurrentFormatSet->page.top, topText, sizeof topText, false);

  DlgHeader* h = MenuDialog(kPageSetup);
  ASSERT_NE(h, nullptr);
  Capture(h, "pagesetup");
  EXPECT_EQ(FieldText(h, kHeaderLeft), "Plan");
  EXPECT_EQ(FieldText(h, kHeaderCentre), "Draft");
  EXPECT_EQ(FieldText(h, kHeaderRight), "Page #");
  EXPECT_EQ(FieldText(h, kMarginTop), topText);
  TypeInto(h, kHeaderCentre, "Changed");
  Press(VK_ESCAPE);
  Settle();
  EXPECT_EQ(ModelessCount(), 0);
  EXPECT_STREQ(CurrentFormatSet->header, kept) << "Escape changes nothing";

  h = MenuDialog(kPageSetup);
  ASSERT_NE(h, nullptr);
  TypeInto(h, kHeaderCentre, "Final");
  TypeInto(h, kFooterLeft, "Left foot");
  TypeInto(h, kMarginTop, "1.25in");
  TypeInto(h, kMarginBottom, "0.75in");
  TypeInto(h, kMarginLeft, "2in");
  Click(h, IDOK);
  EXPECT_EQ(ModelessCount(), 0);
  EXPECT_STREQ(CurrentFormatSet->header, "Plan|Final|Page #");
  EXPECT_STREQ(CurrentFormatSet->footer, "Left foot");
  EXPECT_EQ(CurrentFormatSet->page.top, 1250);
  EXPECT_EQ(CurrentFormatSet->page.bottom, 750);
  EXPECT_EQ(CurrentFormatSet->page.left, 2000);
}

}  // namespace
