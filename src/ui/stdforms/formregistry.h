#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Form classes known by name ("TFConfig", "TFLog" …), in place of the class lookup of the original
// platform. A class name that matches nothing is simply not found.
class FormClassRegistry
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static FormClassRegistry &instance();

    void add(const QString &className, Factory factory);
    bool contains(const QString &className) const;
    // A new form of the class, or null when the class is unknown.
    QWidget *create(const QString &className, QWidget *parent = nullptr) const;
    QStringList classNames() const;

    // The component name of a class: the class name without its first letter ("TFConfig" → "FConfig").
    static QString componentName(const QString &className);

private:
    QList<QPair<QString, Factory>> m_classes;
};

// Registers a form class at program start: static FormClassRegistration reg("TFConfig", …);
struct FormClassRegistration {
    FormClassRegistration(const QString &className, FormClassRegistry::Factory factory)
    {
        FormClassRegistry::instance().add(className, std::move(factory));
    }
};
