#pragma once

#include <cstdint>

class TemplateFolder;
class TemplateWriter;
class TerminalLink;

// One finger's template between the open terminal and its template file.

// Fetches finger 1 or 2 of a user into its file. True when the file was replaced and when the
// user has no template for that finger (no file is then written or removed). False for a failed
// exchange, a refusal, a template cut short, a finger other than 1 or 2 (never asked for) and a
// file that could not be written; the old file then stays.
bool DownloadTemplate(TerminalLink& link, TemplateFolder& folder, std::uint64_t employeeId, int finger,
                      std::uint64_t terminalId);
// The same through `writer`, once the write it holds is done: in the background the writer's
// thread writes the file while the caller goes on (whether it was written is known at the
// writer's next wait), otherwise the file is written here.
bool DownloadTemplate(TerminalLink& link, TemplateWriter& writer, std::uint64_t employeeId, int finger,
                      std::uint64_t terminalId, bool inBackground);

// Sends the file of a finger. A finger without a usable file (missing, too short, a checksum
// wrong) sends nothing and counts as done. False when the terminal did not store it.
bool UploadTemplate(TerminalLink& link, const TemplateFolder& folder, std::uint64_t employeeId, int finger,
                    std::uint64_t terminalId);
