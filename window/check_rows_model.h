// The check page's table: one row per listed name, held as the core gives it.
#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include "core/check_result.h"
#include "core/check_table.h"

// The colour of a result on the page. Never alone: the mark and the word say
// the same.
QColor ResultQColor(core::TCheckResult result);

// The check page's table: the visible rows of the form model's table, in its
// order; the sort and the filter are the model's.
class TCheckRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The table's rows changed as `change` says. Appended rows are one
  // insertion for the whole batch: a view that is told row by row spends
  // more time on the telling than on the rows.
  void Show(const core::TCheckTable& table, core::TRowsChange change);
  core::TCheckRow Row(int row) const { return Table->Row(static_cast<std::size_t>(row)); }

 private:
  const core::TCheckTable* Table = nullptr;
  // The rows the view was told of.
  int Shown = 0;
};
