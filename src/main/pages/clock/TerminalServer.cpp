#include "TerminalServer.h"

#include "Clock.h"
#include "PageContext.h"
#include "PeerServer.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "TerminalListModel.h"
#include "Terminals.h"

TerminalServer::TerminalServer(PageContext& context, QObject* parent) : QObject(parent), m_ctx(context)
{
    // The server binds connections against a copy of the list; keep it current.
    TerminalListModel* list = &m_ctx.terminals().listModel();
    connect(list, &QAbstractItemModel::rowsInserted, this, &TerminalServer::syncRegistry);
    connect(list, &QAbstractItemModel::rowsRemoved, this, &TerminalServer::syncRegistry);
    connect(list, &QAbstractItemModel::dataChanged, this, &TerminalServer::syncRegistry);
    connect(list, &QAbstractItemModel::modelReset, this, &TerminalServer::syncRegistry);
}

TerminalServer::~TerminalServer()
{
    stopServer();
}

void TerminalServer::startServer()
{
    if (m_server)
        return;
    Terminals& terminals = m_ctx.terminals();
    m_server = std::make_unique<PeerServer>(m_ctx.clock(), terminals.log());
    // The notifier runs on a server thread: it only posts the drain to the GUI thread.
    m_server->setMarkNotifier([this] { QMetaObject::invokeMethod(this, &TerminalServer::drainMarks, Qt::QueuedConnection); });
    syncRegistry();
    PeerServer::Settings settings;
    settings.port = serverPort;
    settings.listenAddress = serverAddress;
    m_server->start(settings); // a port already taken is no reason to stop the program
    terminals.setPeerServer(m_server.get());
}

void TerminalServer::stopServer()
{
    if (!m_server)
        return;
    Terminals& terminals = m_ctx.terminals();
    terminals.link().CloseTerminal();
    terminals.setPeerServer(nullptr);
    m_server->stop();
    m_server.reset();
}

void TerminalServer::syncRegistry()
{
    if (!m_server)
        return;
    const TerminalEntryList& list = m_ctx.terminals().list();
    QVector<PeerServer::RegistryEntry> entries;
    for (int row = 0; row < list.entryCount(); ++row) {
        const TerminalEntry e = list.entry(row);
        entries.append({e.subItem(TerminalEntry::siNumber), e.subItem(TerminalEntry::siTerminalId)});
    }
    m_server->setRegistry(entries);
}

void TerminalServer::drainMarks()
{
    if (!m_server)
        return;
    TerminalEntryList& list = m_ctx.terminals().list();
    for (const PeerMark& mark : m_server->takeMarks()) {
        for (int row = 0; row < list.entryCount(); ++row) {
            TerminalEntry e = list.entry(row);
            if (e.subItem(TerminalEntry::siTerminalId) != mark.terminalId)
                continue;
            e.markOnline(mark.kind == PeerMark::Online);
            if (mark.kind == PeerMark::Online)
                e.setSubItem(TerminalEntry::siIpAddress, mark.ip);
            e.setSubItem(TerminalEntry::siConnectTime, mark.time.toString(m_ctx.formats().dateTimeFmt));
            list.setEntry(row, e);
            break;
        }
    }
}
