#include "TemplateTransfer.h"

#include "TemplateFolder.h"
#include "TemplateRecord.h"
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

bool UploadTemplate(TerminalLink& link, const TemplateFolder& folder, std::uint64_t employeeId, int finger,
                    std::uint64_t terminalId)
{
    QByteArray fingerTemplate;
    if (!folder.read(employeeId, finger, fingerTemplate))
        return true;
    return SendFingerTemplate(link, terminalId, TemplateRecord::build(employeeId, finger, fingerTemplate));
}
