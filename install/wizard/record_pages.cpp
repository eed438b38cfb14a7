// The inspect page (one record and its status) and the details page (its
// flagged files, one at a time).
#include <cstdio>
#include <string>

#include "../records/workspace.h"
#include "../setup/scan.h"
#include "form.h"

namespace {

std::string InspectedText(uint32_t modified, uint32_t missing) {
  char text[96];
  snprintf(text, sizeof text, "Installation inspected, %u file(s) found modified and %u missing",
           (unsigned)modified, (unsigned)missing);
  return text;
}

// The name is as long as the record made it.
std::string DetailsLine(const FileEntry& entry) {
  return std::string("File '") + entry.name + "' is " +
         (entry.status == Modified ? "modified" : "missing");
}

bool HasRemovalFailedMark(const Workspace& w) {
  return (uint32_t)w.currentRecord < w.recordCount &&
         w.records[w.currentRecord].entriesOffset == kRemovalFailedMark;
}

}  // namespace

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
  if (w.entryCount == 0) {
    if (w.typeLetter > 'A') {
      Label1.SetText("New installation");
    } else if (HasRemovalFailedMark(w)) {
      Label1.SetText("Error, some file(s)/folder was not removed");
    } else {
      Label1.SetText("Installation has been removed");
    }
    Button1.SetEnabled(false);
  } else if (w.modifiedCount + w.missingCount == 0) {
    Label1.SetText("Installation inspected, status OK");
    Button1.SetEnabled(false);
  } else {
    Label1.SetText(InspectedText(w.modifiedCount, w.missingCount));
    Button1.SetEnabled(true);
  }
  Edit1.SetText(w.currentVersionText != nullptr ? w.currentVersionText : "");
  Button3.SetEnabled(w.entryCount != 0 && w.typeLetter <= 'A');
  Button5.SetEnabled(w.currentRecord != 0);
  Button6.SetEnabled((uint32_t)w.currentRecord + 1 < w.recordCount);
}

void TForm1::BrowseRecord(int step) {
  gWorkspace.currentRecord += step;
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
