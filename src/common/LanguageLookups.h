#pragma once

#include <QString>

#include <vector>

// Every text the programs look up in a language file passes through NoteLanguageLookup. Nothing
// listens normally; a LanguageLookupRecorder collects the lookups for as long as it lives, so a
// test can see which keys the windows, reports and messages ask for and check that the shipped
// language files hold them.
struct LanguageLookup
{
    QString filePath; // the language file asked
    QString section;
    QString key;
    QString defaultText; // the built-in text
    bool found = false;  // the file held a value for the key
};

void NoteLanguageLookup(const QString& filePath, const QString& section, const QString& key,
                        const QString& defaultText, bool found);

// Collects the lookups of every thread from its creation to its end; several may record at once.
class LanguageLookupRecorder
{
public:
    LanguageLookupRecorder();
    ~LanguageLookupRecorder();
    LanguageLookupRecorder(const LanguageLookupRecorder&) = delete;
    LanguageLookupRecorder& operator=(const LanguageLookupRecorder&) = delete;

    std::vector<LanguageLookup> lookups() const;
    void clear();

private:
    std::vector<LanguageLookup> m_lookups;
};
