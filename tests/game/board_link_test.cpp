// The classroom board's hidden link: four taps in a series open the page once, a bounce of one tap
// counts once and grabs nothing, a long pause or a press elsewhere starts the series again.
#include "engine/scene/camera3d.h"
#include "tests/game/round_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mervak::test {
namespace {

struct BoardGame : RoundGame {
    std::vector<std::string> opened;
    BoardGame() {
        game->board_link_opener = [this](const std::string& url) {
            opened.push_back(url);
            return 0;
        };
        play();
    }
    glm::dvec2 board_middle() const {
        const glm::dvec4 r = game->_board_link_rect();
        return {r.x + r.z * 0.5, r.y + r.w * 0.5};
    }
    // Dunvel moved so that the middle of his collar lies on `point`: a press there would grab it.
    void collar_at(glm::dvec2 point) {
        const glm::dvec2 now = screen(game->_outer(1));
        const Camera3D& cam = *game->camera;
        game->model->set_position(game->model->position() + cam.project_position(point, 5.0) -
                                  cam.project_position(now, 5.0));
    }
    // A touch press and release at `at`, `after_ms` after the previous one on the App's clock.
    void tap(glm::dvec2 at, std::int64_t after_ms) {
        app->fake_clock().advance(after_ms);
        touch(0, at, true);
        touch(0, at, false);
    }
};

TEST(BoardLink, TapSeriesCountAsTheirTimingSays) {
    // Taps on the board at these clock times (ms; -1 marks a press outside it); then the count left
    // and how many times the page opened. The clock starts at 0, the series at its first tap.
    struct Case {
        const char* what;
        std::vector<std::int64_t> times;
        int taps;
        int opened;
    };
    const Case cases[] = {
        {"first tap after start-up", {0}, 1, 0},
        {"four paced taps open once", {0, 500, 1000, 1500}, 0, 1},
        {"a fifth starts anew", {0, 500, 1000, 1500, 2000}, 1, 1},
        {"a bounce counts once", {0, 50}, 1, 0},
        {"99 ms is a bounce, 100 ms a tap", {0, 99, 100}, 2, 0},
        {"bounces do not move the last tap", {0, 60, 90, 130}, 2, 0},
        {"exactly 2000 ms continues", {0, 2000, 4000, 6000}, 0, 1},
        {"2001 ms starts anew", {0, 500, 1000, 3001}, 1, 0},
        {"a press elsewhere resets", {0, 500, 1000, -1, 1500}, 1, 0},
        {"bounced taps never open", {0, 10, 20, 30, 40, 50}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardGame g;
        std::int64_t last = 0;
        for (std::int64_t t : c.times) {
            const bool outside = t < 0;
            const glm::dvec2 at = outside ? glm::dvec2(4.0, 4.0) : g.board_middle();
            EXPECT_EQ(g.game->_handle_board_tap(at, outside ? last : t), !outside);
            if (!outside) last = t;
        }
        EXPECT_EQ(g.game->board_taps, c.taps);
        ASSERT_EQ(g.opened.size(), static_cast<std::size_t>(c.opened));
        for (const std::string& url : g.opened) EXPECT_EQ(url, GameController::BOARD_URL);
    }
}

TEST(BoardLink, TheAddressIsTheSiteWithTheHeartPage) {
    const std::string url = GameController::BOARD_URL;
    EXPECT_TRUE(url.starts_with("https://") || url.starts_with("http://")) << url;
    EXPECT_TRUE(url.ends_with("/heart")) << url;
    EXPECT_EQ(url.find("/heart"), url.find('/', url.find("//") + 2)) << "one path, after the host";
}

TEST(BoardLink, TheRectangleKeepsToTheBoardInTheBottomBand) {
    // Scaled with the width, 608 px above the bottom edge whatever the height.
    for (glm::ivec2 size : {glm::ivec2{501, 924}, {540, 900}, {1080, 1200}, {501, 700}}) {
        BoardGame g;
        g.app->set_test_window_size(size.x, size.y);
        const glm::dvec4 r = g.game->_board_link_rect();
        EXPECT_NEAR(r.x, 180.0 * size.x / 540.0, 1e-9);
        EXPECT_NEAR(r.y, size.y - 608.0, 1e-9);
        EXPECT_NEAR(r.z, 335.0 * size.x / 540.0, 1e-9);
        EXPECT_EQ(r.w, 68.0);
    }
    // Left and top edges belong to it, right and bottom edges do not.
    BoardGame g;
    const glm::dvec4 r = g.game->_board_link_rect();
    EXPECT_TRUE(g.game->_handle_board_tap({r.x, r.y}, 0));
    EXPECT_FALSE(g.game->_handle_board_tap({r.x + r.z, r.y + 1.0}, 500));
    EXPECT_FALSE(g.game->_handle_board_tap({r.x + 1.0, r.y + r.w}, 1000));
}

TEST(BoardLink, TapsOnTheBoardNeverGrabTheCollarBehindIt) {
    BoardGame g;
    const glm::dvec2 board = g.board_middle();
    g.collar_at(board);
    ASSERT_TRUE(g.game->_over_collar(board)) << "the collar lies under the board for this test";
    g.tap(board, 500);
    g.touch(1, board, true);  // a second finger at once: a bounce, swallowed, no grab either
    EXPECT_EQ(g.game->pointer_id, -2);
    EXPECT_EQ(g.game->board_taps, 1);
    for (int i = 0; i < 3; ++i) g.tap(board, 400);
    EXPECT_EQ(g.opened.size(), 1u);
    EXPECT_EQ(g.game->pointer_id, -2);
    // The mouse's twin of a touch is not a second tap (it may still take the collar, as any press).
    g.app->fake_clock().advance(400);
    g.touch(0, board, true);
    g.mouse(board, true, /*from_touch=*/true);
    EXPECT_EQ(g.game->board_taps, 1);
}

TEST(BoardLink, APressOffTheBoardResetsTheSeriesAndMayGrab) {
    BoardGame g;
    const glm::dvec2 collar = g.screen(g.game->_outer(1));
    const glm::dvec4 board = g.game->_board_link_rect();
    ASSERT_FALSE(collar.y >= board.y && collar.y < board.y + board.w) << "the collar lies off the board here";
    g.tap(g.board_middle(), 500);
    g.tap(g.board_middle(), 500);
    ASSERT_EQ(g.game->board_taps, 2);
    g.app->fake_clock().advance(300);
    g.touch(0, collar, true);
    EXPECT_EQ(g.game->board_taps, 0);
    EXPECT_EQ(g.game->pointer_id, 0) << "the press went on to the collar";
}

TEST(BoardLink, TheBoardIsOnlyALinkWhileARoundRuns) {
    // In the menu, after the round's end and while paused the taps are not looked at.
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        BoardGame g;
        if (state == 0) g.game->in_menu = true;
        if (state == 1) g.game->game_over = true;
        if (state == 2) g.game->_set_game_paused(true);
        for (int i = 0; i < 4; ++i) g.tap(g.board_middle(), 300);
        EXPECT_EQ(g.game->board_taps, 0);
        EXPECT_TRUE(g.opened.empty());
    }
}

TEST(BoardLink, ANewRoundClearsAHalfSeries) {
    BoardGame g;
    g.tap(g.board_middle(), 500);
    g.tap(g.board_middle(), 500);
    ASSERT_EQ(g.game->board_taps, 2);
    g.game->_start_game();
    EXPECT_EQ(g.game->board_taps, 0);
    for (int i = 0; i < 3; ++i) g.tap(g.board_middle(), 500);
    EXPECT_TRUE(g.opened.empty()) << "two taps before the start do not count toward the four";
}

}  // namespace
}  // namespace mervak::test
