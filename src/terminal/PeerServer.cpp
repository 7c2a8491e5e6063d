#include "PeerServer.h"

#include "Clock.h"
#include "CommLog.h"
#include "FrameReaders.h"
#include "Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TerminalFrame;

PeerServer::PeerServer(const Clock& clock, CommLog& log) : m_clock(clock), m_log(log) {}

PeerServer::~PeerServer()
{
    stop();
}

bool PeerServer::start(const Settings& settings)
{
    if (m_listener.isListening())
        return true;
    m_settings = settings;
    m_stopping = false;
    return m_listener.start(settings.listenAddress, settings.port, settings.listenQueue,
                            [this](int fd) { accepted(fd); });
}

void PeerServer::stop()
{
    m_stopping = true;
    m_listener.stop();
    {
        // Detached first: connections closed by the stop mark nothing.
        std::lock_guard<std::mutex> lock(m_peerListLock);
        m_peerList.clear();
        m_replyPeer.reset();
    }
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        for (Connection& c : m_connections)
            c.peer->shutdown();
        for (Connection& c : m_connections) {
            if (c.thread.joinable())
                c.thread.join();
        }
        m_connections.clear();
    }
    m_stopping = false;
}

void PeerServer::accepted(int fd)
{
    reapFinished();
    auto peer = std::make_shared<TTerminalPeer>(fd);
    peer->PeerIp = TerminalSocket::PeerAddress(fd);
    peer->ConnectTime = peer->LastTime = m_clock.now();

    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    Connection& c = m_connections.emplace_back();
    c.peer = peer;
    ++m_liveThreads;
    c.thread = std::thread(&PeerServer::serveConnection, this, &c);
}

void PeerServer::reapFinished()
{
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        // The flag is the thread's last write to the entry, so this join is short and the entry is
        // no longer in use when erased.
        if (it->done) {
            it->thread.join();
            it = m_connections.erase(it);
        } else {
            ++it;
        }
    }
}

void PeerServer::serveConnection(Connection* connection)
{
    const std::shared_ptr<TTerminalPeer> peer = connection->peer;
    serverConnect(peer);

    ReplyScanner scanner;
    std::uint8_t bytes[1024];
    while (!m_stopping) {
        const ssize_t n = ::recv(peer->fd(), bytes, sizeof bytes, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // closed or failed: the connection ends
        peer->LastTime = m_clock.now();
        if (peer->DiscardPartial.exchange(false))
            scanner.reset();
        scanner.feed(bytes, int(n), [&](const std::uint8_t* frame, int size) {
            std::lock_guard<std::mutex> frameLock(m_frameLock);
            processPeerFrame(peer, frame, size);
        });
    }

    serverDisconnect(peer);
    peer->closeSocket();
    --m_liveThreads;
    connection->done = true;
}

void PeerServer::serverConnect(const std::shared_ptr<TTerminalPeer>& peer)
{
    {
        std::lock_guard<std::mutex> lock(m_peerListLock);
        m_peerList.append(peer);
    }
    // The pause runs after the list lock is released, so lookups are not held up by it.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_settings.queryDelayMs));
    const QByteArray query = DeviceIdQuery();
    peer->send(reinterpret_cast<const std::uint8_t*>(query.constData()), int(query.size()));
}

void PeerServer::processPeerFrame(const std::shared_ptr<TTerminalPeer>& peer, const std::uint8_t* frame, int size)
{
    // The assembler delivers at least a 9-byte header and two checksum bytes, so indexes 1 to 5
    // exist.
    const std::uint8_t code = frame[5];
    if (code == rspUnsolicited || code == rspVoid)
        return;
    if (code == rspDeviceId) {
        // The ID is stored high byte first: 00 00 01 02 gives 258, compared with the registry as
        // the text "258".
        const std::uint32_t id = (std::uint32_t(frame[1]) << 24) | (std::uint32_t(frame[2]) << 16)
            | (std::uint32_t(frame[3]) << 8) | frame[4];
        bindDeviceId(peer, id);
        return;
    }
    if (m_log.enabled() && !m_log.writeReply(frame, size))
        return; // a frame that cannot be logged is dropped
    if (isReplyPeer(peer.get()) && peer->Waiting)
        handOver(*peer, frame, size);
}

// Drops an older connection with the same ID from the list and binds this one if the registry
// knows the ID. An unknown ID leaves the connection listed but queues no mark. The list lock is
// taken before the registry lock; keep that order.
void PeerServer::bindDeviceId(const std::shared_ptr<TTerminalPeer>& peer, std::uint32_t id)
{
    const QString idText = QString::number(id);
    PeerMark mark;
    bool bound = false;
    {
        std::lock_guard<std::mutex> lock(m_peerListLock);
        for (int i = 0; i < m_peerList.size(); ++i) {
            if (m_peerList[i] != peer && m_peerList[i]->TerminalId == idText) {
                // Only unlisted, not closed: its thread runs on, and serverDisconnect later finds
                // it missing and queues no offline mark.
                m_peerList.removeAt(i); // an older connection of the same terminal
                break;
            }
        }
        std::lock_guard<std::mutex> registryLock(m_registryMutex);
        for (const RegistryEntry& entry : std::as_const(m_registry)) {
            if (entry.terminalId == idText) {
                peer->Number = entry.number;
                peer->TerminalId = entry.terminalId;
                mark = {PeerMark::Online, entry.terminalId, entry.number, peer->PeerIp, m_clock.now()};
                bound = true;
                break;
            }
        }
    }
    // Queued after both locks are released, because the notifier is outside code that may call
    // back into the server.
    if (bound)
        queueMark(mark);
}

void PeerServer::handOver(TTerminalPeer& peer, const std::uint8_t* frame, int size)
{
    std::unique_lock<std::mutex> lock(peer.replyMutex);
    if (!peer.Waiting)
        return;
    std::copy(frame, frame + size, peer.Frame.begin());
    peer.Received = size;
    peer.Ready = true;
    peer.replyChanged.notify_all();
    // Other frames wait meanwhile; the exchange takes the reply or gives up within its time-out.
    // The slices only bound how long a stop of the server goes unseen.
    while (peer.Ready && peer.Waiting && !m_stopping)
        peer.replyChanged.wait_for(lock, std::chrono::milliseconds(m_settings.stopCheckMs));
}

void PeerServer::serverDisconnect(const std::shared_ptr<TTerminalPeer>& peer)
{
    bool listed = false;
    QString terminalId;
    QString number;
    {
        std::lock_guard<std::mutex> lock(m_peerListLock);
        listed = m_peerList.removeOne(peer);
        if (m_replyPeer == peer)
            m_replyPeer.reset();
        terminalId = peer->TerminalId;
        number = peer->Number;
    }
    {
        // An exchange waiting on this connection learns at once that it is gone.
        std::lock_guard<std::mutex> lock(peer->replyMutex);
        peer->replyChanged.notify_all();
    }
    // A connection that a newer one of its terminal replaced leaves the terminal online.
    if (listed && !terminalId.isEmpty())
        queueMark({PeerMark::Offline, terminalId, number, peer->PeerIp, m_clock.now()});
}

void PeerServer::queueMark(PeerMark mark)
{
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> lock(m_marksMutex);
        m_marks.push_back(std::move(mark));
        // Copied under the lock and called outside it, so the notifier may call takeMarks()
        // without deadlocking.
        notify = m_notify;
    }
    if (notify)
        notify();
}

std::deque<PeerMark> PeerServer::takeMarks()
{
    std::lock_guard<std::mutex> lock(m_marksMutex);
    std::deque<PeerMark> marks;
    marks.swap(m_marks);
    return marks;
}

void PeerServer::setMarkNotifier(std::function<void()> notify)
{
    std::lock_guard<std::mutex> lock(m_marksMutex);
    m_notify = std::move(notify);
}

void PeerServer::setRegistry(const QVector<RegistryEntry>& entries)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    m_registry = entries;
}

// The returned pointer keeps the peer object alive even if its connection is unlisted right
// afterwards.
std::shared_ptr<TTerminalPeer> PeerServer::findPeer(const QString& terminalId) const
{
    std::lock_guard<std::mutex> lock(m_peerListLock);
    for (const auto& peer : m_peerList) {
        if (peer->TerminalId == terminalId)
            return peer;
    }
    return nullptr;
}

QVector<std::shared_ptr<TTerminalPeer>> PeerServer::peers() const
{
    std::lock_guard<std::mutex> lock(m_peerListLock);
    return m_peerList;
}

int PeerServer::peerCount() const
{
    std::lock_guard<std::mutex> lock(m_peerListLock);
    return int(m_peerList.size());
}

void PeerServer::setReplyPeer(std::shared_ptr<TTerminalPeer> peer)
{
    std::lock_guard<std::mutex> lock(m_peerListLock);
    m_replyPeer = std::move(peer);
}

std::shared_ptr<TTerminalPeer> PeerServer::replyPeer() const
{
    std::lock_guard<std::mutex> lock(m_peerListLock);
    return m_replyPeer;
}

bool PeerServer::isReplyPeer(const TTerminalPeer* peer) const
{
    std::lock_guard<std::mutex> lock(m_peerListLock);
    return m_replyPeer.get() == peer;
}
