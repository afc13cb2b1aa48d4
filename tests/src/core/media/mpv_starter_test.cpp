// The starter of player cores: real libmpv cores made on its worker and handed to the thread
// that asked, no more opening at once than it has places, a place freed when its ticket goes,
// and a start whose ticket went before its core came never answered.
#include "core/media/mpv_starter.h"
#include "core/media/release_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <map>
#include <memory>
#include <vector>

namespace tolvex::media {
namespace {

class MpvStarterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_tickets.clear();
        m_cores.clear();
        m_starter.reset();
        m_releaseQueue->waitIdle();
    }

    void useStarter(int maxOpening) { m_starter = std::make_unique<MpvStarter>(m_releaseQueue, maxOpening); }
    /// Starts core number id; its answer is kept in m_cores and m_answers.
    void start(int id)
    {
        m_tickets[id] = m_starter->start(std::make_shared<VideoFrames>(), {},
            [this, id](std::unique_ptr<MpvCore> core, const QString &failure) {
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                EXPECT_TRUE(core && core->started()) << failure.toStdString();
                m_answers.push_back(id);
                m_cores.push_back(std::move(core));
            });
    }
    /// Waits until count starts were answered, then a while longer for any that should not be.
    bool answered(std::size_t count)
    {
        const bool reached = QTest::qWaitFor([&] { return m_answers.size() >= count; }, 10000);
        QTest::qWait(200);
        return reached;
    }

    std::shared_ptr<ReleaseQueue> m_releaseQueue = std::make_shared<ReleaseQueue>();
    std::unique_ptr<MpvStarter> m_starter;
    std::map<int, std::unique_ptr<MpvStarter::Ticket>> m_tickets;
    std::vector<std::unique_ptr<MpvCore>> m_cores;
    std::vector<int> m_answers;
};

TEST_F(MpvStarterTest, start_moreThanThePlaces_theRestWaitInOrderForATicketToGo)
{
    useStarter(2);
    for (int id = 0; id < 5; ++id)
        start(id);
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(m_answers, (std::vector{0, 1}));
    EXPECT_EQ(m_starter->opening(), 2);
    EXPECT_EQ(m_starter->waiting(), 3);

    m_tickets.erase(1);
    ASSERT_TRUE(answered(3));
    EXPECT_EQ(m_answers, (std::vector{0, 1, 2}));
    m_tickets.erase(0);
    m_tickets.erase(2);
    ASSERT_TRUE(answered(5));
    EXPECT_EQ(m_answers, (std::vector{0, 1, 2, 3, 4}));
}

TEST_F(MpvStarterTest, ticketGone_whileWaitingOrBeingMade_neverAnsweredAndItsPlaceFreed)
{
    useStarter(1);
    for (int id = 0; id < 3; ++id)
        start(id);
    // 0 holds the only place, its core on the worker; 1 waits behind it.
    m_tickets.erase(1);
    m_tickets.erase(0);
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(m_answers, (std::vector{2}));
    EXPECT_EQ(m_starter->opening(), 1);
    EXPECT_EQ(m_starter->waiting(), 0);
}

TEST_F(MpvStarterTest, ticketGoneInItsOwnAnswer_freesThePlaceForTheNext)
{
    useStarter(1);
    std::vector<int> answers;
    for (int id = 0; id < 2; ++id) {
        m_tickets[id] = m_starter->start(std::make_shared<VideoFrames>(), {},
            [this, &answers, id](std::unique_ptr<MpvCore>, const QString &) {
                answers.push_back(id);
                m_tickets.erase(id);
            });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10000));
    EXPECT_EQ(m_starter->opening(), 0);
}

} // namespace
} // namespace tolvex::media
