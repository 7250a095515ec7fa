#pragma once

#include "store/StudyRecord.h"

#include <QDialog>

#include <optional>

class QAbstractItemModel;
class QChartView;
class QTableView;

// "学习统计": the study record at a glance. Per part of the examination and
// per topic the questions answered, the accuracy and the seconds per
// question, as a bar chart and as sortable tables; the last 30 days as a
// chart; the five weakest topics, each with a button that practises its
// wrong questions. An empty record says how to start instead, without charts.
class StatisticsDialog : public QDialog
{
    Q_OBJECT

public:
    // `statistics` is nothing when the record cannot be read; `problem` says why.
    StatisticsDialog(const std::optional<xc::StudyStatistics>& statistics, const QString& problem,
                     QWidget* parent = nullptr);

    // The tables (sorted as shown), for whoever wants to read them.
    QTableView* partTable() const { return m_partTable; }
    QTableView* topicTable() const { return m_topicTable; }

    // Roles of the tables' cells: the number behind the text shown.
    static constexpr int ValueRole = Qt::UserRole + 1;
    enum PartColumn { PartName, PartAnswered, PartAccuracy, PartSeconds };
    enum TopicColumn { TopicPart, TopicName, TopicAnswered, TopicAccuracy, TopicSeconds };

signals:
    // The candidate asked to practise the wrong questions of a weak topic.
    void practiseWrong(qsizetype topicIndex, const QString& topic);

private:
    QWidget* buildEmpty(const QString& text);
    QWidget* buildFigures(const xc::StudyStatistics& stats);
    QChartView* partChart(const xc::StudyStatistics& stats);
    QChartView* dayChart(const xc::StudyStatistics& stats);
    QTableView* table(QAbstractItemModel* model, const QString& name);
    QWidget* weakest(const xc::StudyStatistics& stats);

    QTableView* m_partTable = nullptr;
    QTableView* m_topicTable = nullptr;
};
