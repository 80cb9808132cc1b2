// The check page's two sides: what it draws (TCheckDisplay, a front end's
// part of the page, which the commands and the form model draw on) and what
// the commands tell of its state (TCheckState, the form model's part, from
// which it decides what is enabled and how the page is laid out).
#pragma once

#include <string>
#include <vector>

#include "core/check_result.h"
#include "core/check_table.h"
#include "core/form.h"

namespace core {

class TCheckDisplay {
 public:
  virtual ~TCheckDisplay() = default;

  // Under the expected-digest field: what is wrong with it, or a hint of
  // what was done for the user, each in its kind's colour; empty to clear.
  virtual void ShowExpectedNote(const std::string& note, TNoteKind kind) = 0;
  void ShowExpectedProblem(const std::string& problem) {
    ShowExpectedNote(problem, TNoteKind::Problem);
  }
  // Puts a path into the page's path box (bytes, as the file system has it).
  virtual void SetPath(const std::string& path) = 0;
  virtual void ShowVerdict(const TVerdict& verdict) = 0;
  // Empties the verdict and the digests.
  virtual void ClearVerdict() = 0;
  // The table's visible rows changed; the table draws them by index.
  virtual void ShowRows(const TCheckTable& table, TRowsChange change) = 0;
  virtual void ShowSummary(const std::string& summary) = 0;
  // The line under the bar while a list is shown: what the check reads and
  // how far it is.
  virtual void ShowStatus(const std::string& status) = 0;
};

class TCheckState {
 public:
  virtual ~TCheckState() = default;

  // Whether the fields hold a digest and a file, while no list is checked.
  virtual void SetVerifyEnabled(bool enabled) = 0;
  // While a list is checked only Stop is offered.
  virtual void SetChecking(bool checking) = 0;
  // Empties the table before a list is checked; the page then shows a list.
  virtual void ClearRows() = 0;
  // Appends rows to the table; called with batches, not row by row.
  virtual void AddRows(std::vector<TCheckRow> rows) = 0;
  // The page is about to show a verdict, or two files compared, in this
  // arrangement.
  virtual void Arrange(form::TArrangement arrangement) = 0;
};

}  // namespace core
