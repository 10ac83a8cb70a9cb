#pragma once

#include <QObject>

class Dataset;

// The link a page binds its data-aware controls to.
class DataSource : public QObject
{
    Q_OBJECT

public:
    DataSource(Dataset& dataset, const QString& name, QObject* parent = nullptr)
        : QObject(parent)
        , m_dataset(dataset)
    {
        setObjectName(name);
    }

    Dataset& dataSet() const { return m_dataset; }

private:
    Dataset& m_dataset;
};
