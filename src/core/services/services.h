#pragma once
#include <QLoggingCategory>
#include <QObject>

#include <memory>
#include <typeindex>
#include <unordered_map>

// The capabilities one layer provides to another (dialogs, the SQL trace, the report chooser, the
// list exporter …), each a small interface registered at start-up and looked up by its type. The
// application object owns the registry; a test fixture may own one of its own. Code that finds no
// provider for a capability leaves it out (an action is hidden), it never pretends to have done it.
// Every program (the station, kartbasctl, each test, benchmark and fuzz program) makes its registry
// and provides its dialogs at its start: a registry or dialogs missing is a programming error.
class Services : public QObject
{
    Q_OBJECT
public:
    // Becomes the current registry until destroyed; the one before it is current again afterwards.
    Services();
    ~Services() override;
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    // The innermost live registry. When nobody made one, that is reported (reportMissingService) and
    // a release build goes on with one that lives as long as the process.
    static Services &current();

    template <class T> T *find() const
    {
        const auto it = m_entries.find(std::type_index(typeid(T)));
        return it == m_entries.end() ? nullptr : static_cast<T *>(it->second.get());
    }
    template <class T> std::shared_ptr<T> shared() const
    {
        const auto it = m_entries.find(std::type_index(typeid(T)));
        return it == m_entries.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    // Registers an owned provider (replacing any other).
    template <class T> void provide(std::shared_ptr<T> provider)
    {
        if (provider)
            m_entries[std::type_index(typeid(T))] = std::move(provider);
        else
            m_entries.erase(std::type_index(typeid(T)));
        emit changed();
    }
    // Registers a provider that lives elsewhere and outlives its registration.
    template <class T> void provideUnowned(T &provider)
    {
        provide<T>(std::shared_ptr<T>(&provider, [](T *) {}));
    }
    template <class T> void withdraw() { provide<T>(std::shared_ptr<T>()); }

signals:
    // A provider came or went: forms show or hide the actions that depend on it.
    void changed();

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_entries;
    Services *m_previous = nullptr;
};

// Where the registry reports what is missing: "kartbas.services".
Q_DECLARE_LOGGING_CATEGORY(lcServices)

// Something every program provides at its start is missing ("what": the service registry, a provider
// of the dialogs): a programming error. Logs a warning through lcServices, then stops a debug build
// with an assertion; a release build goes on with a stand-in.
void reportMissingService(const char *what);
// The warning alone, as a release build logs it.
void warnMissingService(const char *what);

// The current provider of a capability, or null.
template <class T> T *service()
{
    return Services::current().find<T>();
}

// Provides a capability for one scope and puts back what was there before, so a test's fake never
// outlives the test (an early return or a failed assertion included).
template <class T> class ScopedService
{
public:
    explicit ScopedService(T &provider) : ScopedService(std::shared_ptr<T>(&provider, [](T *) {})) {}
    explicit ScopedService(std::shared_ptr<T> provider)
        : m_registry(&Services::current()), m_previous(m_registry->shared<T>())
    {
        m_registry->provide<T>(std::move(provider));
    }
    ~ScopedService() { m_registry->provide<T>(std::move(m_previous)); }
    ScopedService(const ScopedService &) = delete;
    ScopedService &operator=(const ScopedService &) = delete;

private:
    Services *m_registry;
    std::shared_ptr<T> m_previous;
};
