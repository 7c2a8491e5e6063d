#include "TemplateTransfer.h"

#include "TemplateFolder.h"
#include "TemplateRecord.h"
#include "TemplateWriter.h"
#include "TransferCommands.h"

bool DownloadTemplate(TerminalLink& link, TemplateFolder& folder, std::uint64_t employeeId, int finger,
                      std::uint64_t terminalId)
{
    QByteArray fingerTemplate;
    switch (RequestFingerTemplate(link, terminalId, employeeId, finger, fingerTemplate)) {
    case TemplateReply::NoTemplate: return true;
    case TemplateReply::Failed: return false;
    case TemplateReply::Received: break;
    }
    return folder.write(employeeId, finger, fingerTemplate);
}

bool DownloadTemplate(TerminalLink& link, TemplateWriter& writer, std::uint64_t employeeId, int finger,
                      std::uint64_t terminalId, bool inBackground)
{
    QByteArray fingerTemplate;
    switch (RequestFingerTemplate(link, terminalId, employeeId, finger, fingerTemplate)) {
    case TemplateReply::NoTemplate: return writer.wait();
    case TemplateReply::Failed: writer.wait(); return false;
    case TemplateReply::Received: break;
    }
    return inBackground ? writer.start(employeeId, finger, fingerTemplate)
                        : writer.write(employeeId, finger, fingerTemplate);
}

bool UploadTemplate(TerminalLink& link, const TemplateFolder& folder, std::uint64_t employeeId, int finger,
                    std::uint64_t terminalId)
{
    QByteArray fingerTemplate;
    if (!folder.read(employeeId, finger, fingerTemplate))
        return true;
    return SendFingerTemplate(link, terminalId, TemplateRecord::build(employeeId, finger, fingerTemplate));
}
