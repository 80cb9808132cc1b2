// The check page's table: one row per listed name, held as the core gives it.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <span>
#include <vector>

#include "core/check_commands.h"

// The colour of a result on the page. Never alone: the mark and the word say
// the same.
QColor ResultQColor(core::TCheckResult result);

// The mark and the word of a result, "✔ 一致".
QString ResultText(core::TCheckResult result);

class TCheckRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { ResultColumn, NameColumn, ReasonColumn, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  void Clear();
  // One insertion for the whole batch: a view that is told row by row spends
  // more time on the telling than on the rows.
  void Append(std::span<const core::TCheckRow> rows);
  const core::TCheckRow& Row(int row) const { return Rows[static_cast<std::size_t>(row)]; }

 private:
  std::vector<core::TCheckRow> Rows;
};
