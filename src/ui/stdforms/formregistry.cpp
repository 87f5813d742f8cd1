/*
 * Keeps a process-wide ordered list of form class names, each with a factory that builds the form.
 * Lookups compare names without regard to case and take the first match. Registration objects fill
 * the list at program start.
 */
#include "ui/stdforms/formregistry.h"

FormClassRegistry &FormClassRegistry::instance()
{
    static FormClassRegistry registry;
    return registry;
}

// A name already present, in any case, keeps its spelling and position and only gets the new
// factory; a new name is appended.
void FormClassRegistry::add(const QString &className, Factory factory)
{
    for (auto &entry : m_classes) {
        if (entry.first.compare(className, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(factory);
            return;
        }
    }
    m_classes.append({className, std::move(factory)});
}

bool FormClassRegistry::contains(const QString &className) const
{
    for (const auto &entry : m_classes)
        if (entry.first.compare(className, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QWidget *FormClassRegistry::create(const QString &className, QWidget *parent) const
{
    // A matching entry with an empty factory yields null, the same as an unknown name.
    for (const auto &entry : m_classes)
        if (entry.first.compare(className, Qt::CaseInsensitive) == 0)
            return entry.second ? entry.second(parent) : nullptr;
    return nullptr;
}

QStringList FormClassRegistry::classNames() const
{
    QStringList out;
    for (const auto &entry : m_classes)
        out << entry.first;
    return out;
}

QString FormClassRegistry::componentName(const QString &className)
{
    // Drops the first character, so an empty name stays empty.
    return className.mid(1);
}
