#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// A settings file in the Windows INI form: [section] lines and key=value lines, kept as they are
// (no escaping, keys may hold blanks and Turkish letters). Sections and keys are found without regard
// to letter case, as Windows does; the order of sections, keys and unknown lines is preserved on save.
// Files are written as UTF-8; a file that is not valid UTF-8 is read as Windows-1254 (Turkish ANSI).
class IniFile
{
public:
    explicit IniFile(const QString &path);
    // The largest settings file read (a few megabytes at most in practice).
    static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

    // Reads the file; a missing file is an empty one. False when it exists but cannot be read, is not
    // a plain file or is larger than MaxFileSize.
    bool load();
    // Writes the file at once (atomically); false on failure.
    bool save();

    QString path() const { return m_path; }
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // File permissions for the next save (e.g. owner read/write only); 0 keeps the default.
    void setPermissionsOnSave(int unixMode) { m_mode = unixMode; }

private:
    struct Line {
        QString raw;   // the line as read (for comments and garbage)
        QString key;   // empty for non key lines
        QString value;
    };
    struct Section {
        QString name;   // empty name: lines before the first section
        QVector<Line> lines;
    };
    int findSection(const QString &section) const;
    int findKey(const Section &s, const QString &key) const;

    QString m_path;
    QVector<Section> m_sections;
    int m_mode = 0;
};
