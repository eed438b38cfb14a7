// The inspect page (one record and its status) and the details page (its
// flagged files, one at a time).
#include "form.h"
#include "records/record_in_play.h"
#include "records/workspace.h"
#include "setup/scan.h"
#include "steps.h"

void TForm1::ShowInspectPage() {
  Button1.SetText("Details");
  Button2.SetText("Back");
  Button3.SetText("Uninstall");
  Button5.SetText("<<");
  Button6.SetText(">>");
  Button1.SetVisible(true);
  Button3.SetVisible(true);
  Button5.SetVisible(true);
  Button6.SetVisible(true);
  InspectCurrentRecord();
  gWorkspace.wizardState = wzInspect;
}

void TForm1::InspectCurrentRecord() {
  ScanRecord(gWorkspace.currentRecord);
  RefreshInspectPage();
}

void TForm1::RefreshInspectPage() {
  const Workspace& w = gWorkspace;
  Label1.SetText(InspectionStatus());
  Button1.SetEnabled(DetailsOffered());
  Edit1.SetText(w.currentVersionText != nullptr ? w.currentVersionText : "");
  Button3.SetEnabled(UninstallOffered());
  Button5.SetEnabled(w.currentRecord != 0);
  Button6.SetEnabled((uint32_t)w.currentRecord + 1 < w.recordCount);
}

void TForm1::BrowseRecord(int step) {
  SelectRecord(gWorkspace.currentRecord + step);
  InspectCurrentRecord();
}

void TForm1::EnterDetails() {
  Button1.SetVisible(false);
  Button3.SetVisible(false);
  gWorkspace.wizardState = wzDetails;
  StepDetails(0);
}

// Shows the nearest flagged file in the walking direction; that direction's
// button stays enabled only when a further flagged file lies beyond it.
void TForm1::StepDetails(int step) {
  Workspace& w = gWorkspace;
  int found = 0;
  bool previousEnabled = true;
  bool nextEnabled = true;
  int64_t row;
  if (step == 0) {
    row = 0;
    step = +1;
    previousEnabled = false;
  } else {
    row = (int64_t)w.detailsCursor + step;
  }
  for (;; row += step) {
    if (row < 0) {
      previousEnabled = false;
      break;
    }
    if (row >= (int64_t)w.entryCount) {
      nextEnabled = false;
      break;
    }
    const FileEntry& entry = w.entries[row];
    if (entry.status == Unchanged) continue;
    found += 1;
    if (found == 2) break;
    w.detailsCursor = (int32_t)row;
    Edit1.SetText(DetailsLine(entry));
  }
  if (w.modifiedCount + w.missingCount < 2) {
    previousEnabled = false;
    nextEnabled = false;
  }
  Button5.SetEnabled(previousEnabled);
  Button6.SetEnabled(nextEnabled);
}
