#include "TransferCommands.h"

#include "TemplateRecord.h"
#include "TerminalCommand.h"

using namespace TerminalFrame;

bool ReadUserBatch(TerminalLink& link, std::uint64_t terminalId, bool first, int count, bool wide,
                   const TerminalCodePage& codePage, QVector<TerminalUser>& users)
{
    QByteArray request(2, '\0');
    request[0] = char(first ? 1 : 0);
    request[1] = char(count);
    Reply reply;
    if (!RunTerminalCommand(link, terminalId, cmdReadUsers, request, &reply))
        return false;
    users += TerminalUserRecord::parseReply(reply.data, wide, codePage);
    return true;
}

bool UploadUserBatch(TerminalLink& link, std::uint64_t terminalId, const QByteArray& records, int n,
                     std::uint16_t& mask)
{
    mask = UploadMaskAllOk;
    Reply reply;
    if (!RunTerminalCommand(link, terminalId, cmdWriteUsers, QByteArray(1, char(n)) + records, &reply,
                            AckCheck::CodeOnly) ||
        reply.ack == 1) {
        mask = UploadMaskFailed;
        return false;
    }
    // A mask takes two bytes; a reply with fewer carries none.
    if (reply.ack != 0 && reply.data.size() >= 2)
        mask = std::uint16_t(std::uint8_t(reply.data.at(0)) << 8 | std::uint8_t(reply.data.at(1)));
    return true;
}

bool UploadOneUser(TerminalLink& link, std::uint64_t terminalId, const QByteArray& record)
{
    std::uint16_t mask = UploadMaskAllOk;
    return UploadUserBatch(link, terminalId, record, 1, mask) && UserAccepted(mask, 0);
}

TemplateReply RequestFingerTemplate(TerminalLink& link, std::uint64_t terminalId, std::uint64_t employeeId,
                                    int finger, QByteArray& fingerTemplate)
{
    if (finger < 1 || finger > TemplateRecord::LinkFingers)
        return TemplateReply::Failed;
    Reply reply;
    if (!RunTerminalCommand(link, terminalId, cmdDownloadTemplate, TemplateRecord::key(employeeId, finger), &reply,
                            AckCheck::CodeOnly) ||
        reply.ack == 1)
        return TemplateReply::Failed;
    if (reply.ack != 0)
        return TemplateReply::NoTemplate;
    if (reply.data.size() < TemplateRecord::FingerTemplateSize)
        return TemplateReply::Failed;
    fingerTemplate = reply.data.left(TemplateRecord::FingerTemplateSize);
    return TemplateReply::Received;
}

bool SendFingerTemplate(TerminalLink& link, std::uint64_t terminalId, const QByteArray& templateRecord)
{
    if (templateRecord.size() != TemplateRecord::Size)
        return false;
    return RunTerminalCommand(link, terminalId, cmdUploadTemplate, templateRecord);
}
