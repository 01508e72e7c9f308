/*
 * Turns a named event with text arguments into a call of one SolitaireLogImpl member. Route first
 * splits off a page carried on the name, then looks the name up in a table that Handlers builds on
 * first use, and runs the stored handler inside a catch-all. The handlers read their arguments
 * through Arg, IntArg and BoolArg, by name first and by position second, with a quiet default for
 * what is missing or malformed. Failures end in the log and do not reach the caller as exceptions
 * from the handler.
 */
#include "analytics/catalogue/event_hook_router.h"

#include <charconv>
#include <exception>
#include <functional>
#include <unordered_map>

#include "analytics/catalogue/solitaire_log_impl.h"
#include "foundation/log/kp_log.h"
#include "table/hand_mode_manager.h"

namespace sol {
namespace {

using Handler = std::function<void(SolitaireLogImpl&, const EventParams&)>;

// The argument named `key`, else the one at `index`, else the empty text.
std::string Arg(const EventParams& params, const char* key, size_t index) {
    // The name wins over the position: with (area, x), (success, Y), asking for success at index 0
    // gives Y. If a name occurs twice, the first one counts.
    for (const auto& [k, v] : params)
        if (k == key) return v;
    // The position is used whatever name stands there, which is how a caller with its own argument
    // names is still understood. The size test makes a short list give the empty text instead of
    // reading past its end.
    return index < params.size() ? params[index].second : std::string();
}

// Accepts a text only if the whole of it is a decimal int. "12" gives 12 and "-3" gives -3, but
// "12x", " 5", "+5", the empty text and a number too large for int all give the fallback.
int IntArg(const EventParams& params, const char* key, size_t index, int fallback = 0) {
    const std::string text = Arg(params, key, index);
    int value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Testing the end pointer matters: for "12x" from_chars succeeds and has already stored 12 in
    // value, so only the unread "x" shows that the text is not a number.
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// Exactly these four spellings mean true, case included. "TRUE", "yes" and a missing argument are
// false, so a handler cannot tell "not given" from "no".
bool BoolArg(const EventParams& params, const char* key, size_t index) {
    const std::string text = Arg(params, key, index);
    return text == "True" || text == "true" || text == "Y" || text == "1";
}

// Collects every argument but the one named skip into a JSON object, for forms whose questions are
// not known here. A repeated name keeps its last value, and with no answers the result is an empty
// object.
EsMap AnswersOf(const EventParams& params, const char* skip) {
    EsMap answers = EsMap::object();
    for (const auto& [k, v] : params)
        if (k != skip) answers[k] = v;
    return answers;
}

// Reverse lookup by trying each page's text in turn, so the names live only in SolitaireESMsgMgr.
// The scan runs from 0 through challenge: the enum must have no gaps in that range, and a page
// added after challenge would not be found until this bound is moved.
std::optional<LogPageName> PageOf(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(LogPageName::challenge); ++i)
        if (SolitaireESMsgMgr::PageName(static_cast<LogPageName>(i)) == name)
            return static_cast<LogPageName>(i);
    return std::nullopt;
}

using Op = void (SolitaireLogImpl::*)();

// The map is a function-local static: the language builds it once, on the first call, even if
// several threads arrive together. After that it is only read, so lookups need no lock.
const std::unordered_map<std::string, Handler>& Handlers() {
    static const std::unordered_map<std::string, Handler> handlers = [] {
        std::unordered_map<std::string, Handler> h;
        // Operations without arguments; whatever the caller passes along is ignored. The compiler
        // checks the member pointer but not the text beside it, so a mistyped name shows up only
        // as Route's "no operation" warning at run time.
        const std::pair<const char*, Op> plain[] = {
            {"RecordGameCount_FirstDay", &SolitaireLogImpl::RecordGameCount_FirstDay},
            {"AppOpened", &SolitaireLogImpl::AppOpened},
            {"AppClosed", &SolitaireLogImpl::AppClosed},
            {"PicLoadStarted", &SolitaireLogImpl::PicLoadStarted},
            {"PicLoadEnded", &SolitaireLogImpl::PicLoadEnded},
            {"InitSuccess", &SolitaireLogImpl::InitSuccess},
            {"SplashViewed", &SolitaireLogImpl::SplashViewed},
            {"SplashDisappeared", &SolitaireLogImpl::SplashDisappeared},
            {"MainPageViewed", &SolitaireLogImpl::MainPageViewed},
            {"SettingViewed", &SolitaireLogImpl::SettingViewed},
            {"SettingDraw3On", &SolitaireLogImpl::SettingDraw3On},
            {"SettingDraw3Off", &SolitaireLogImpl::SettingDraw3Off},
            {"VegaSwitchOn", &SolitaireLogImpl::VegaSwitchOn},
            {"VegaSwitchOff", &SolitaireLogImpl::VegaSwitchOff},
            {"SettingThemeClicked", &SolitaireLogImpl::SettingThemeClicked},
            {"SettingHowToPlayClicked", &SolitaireLogImpl::SettingHowToPlayClicked},
            {"SettingStatisticsClicked", &SolitaireLogImpl::SettingStatisticsClicked},
            {"SettingAboutClicked", &SolitaireLogImpl::SettingAboutClicked},
            {"SettingFeedbackClicked", &SolitaireLogImpl::SettingFeedbackClicked},
            {"SettingQuitClicked", &SolitaireLogImpl::SettingQuitClicked},
            {"QuitButtonClicked", &SolitaireLogImpl::QuitButtonClicked},
            {"OnWinnigDealDone", &SolitaireLogImpl::OnWinnigDealDone},
            {"MenuGameClicked", &SolitaireLogImpl::MenuGameClicked},
            {"MenuSettingClicked", &SolitaireLogImpl::MenuSettingClicked},
            {"MenuHintClicked", &SolitaireLogImpl::MenuHintClicked},
            {"MenuUndoClicked", &SolitaireLogImpl::MenuUndoClicked},
            {"MenuGameViewed", &SolitaireLogImpl::MenuGameViewed},
            {"MenuGameNewGameClicked", &SolitaireLogImpl::MenuGameNewGameClicked},
            {"MenuGameNewReplayGameClicked", &SolitaireLogImpl::MenuGameNewReplayGameClicked},
            {"OnCheckDeckView", &SolitaireLogImpl::OnCheckDeckView},
            {"OnCheckDeckNewDealClick", &SolitaireLogImpl::OnCheckDeckNewDealClick},
            {"OnCheckDeckReplayClick", &SolitaireLogImpl::OnCheckDeckReplayClick},
            {"NoMoveViewed", &SolitaireLogImpl::NoMoveViewed},
            {"NoMoveNewGameClicked", &SolitaireLogImpl::NoMoveNewGameClicked},
            {"NoMoveBackClicked", &SolitaireLogImpl::NoMoveBackClicked},
            {"ThemeViewed", &SolitaireLogImpl::ThemeViewed},
            {"ThemeShowViewClicked", &SolitaireLogImpl::ThemeShowViewClicked},
            {"ThemeFrontsCuted", &SolitaireLogImpl::ThemeFrontsCuted},
            {"ThemeBacksCuted", &SolitaireLogImpl::ThemeBacksCuted},
            {"ThemeBoardsCuted", &SolitaireLogImpl::ThemeBoardsCuted},
            {"ThemeBacksClicked", &SolitaireLogImpl::ThemeBacksClicked},
            {"ThemeBoardsClicked", &SolitaireLogImpl::ThemeBoardsClicked},
            {"CardFrontChange", &SolitaireLogImpl::CardFrontChange},
            {"CardBackChange", &SolitaireLogImpl::CardBackChange},
            {"GameTableReady", &SolitaireLogImpl::GameTableReady},
            {"NewGameStartSendCard", &SolitaireLogImpl::NewGameStartSendCard},
            {"NewGameStartTimer", &SolitaireLogImpl::NewGameStartTimer},
            {"GameStartTimer", &SolitaireLogImpl::GameStartTimer},
            {"GameStartedFinished", &SolitaireLogImpl::GameStartedFinished},
            {"OpenCard", &SolitaireLogImpl::OpenCard},
            {"GameWon", &SolitaireLogImpl::GameWon},
            {"GameNoMove", &SolitaireLogImpl::GameNoMove},
            {"GameReplay", &SolitaireLogImpl::GameReplay},
            {"CardFlyEnded", &SolitaireLogImpl::CardFlyEnded},
            {"WinAniViewed", &SolitaireLogImpl::WinAniViewed},
            {"WinAniEnded", &SolitaireLogImpl::WinAniEnded},
            {"WinPageViewed", &SolitaireLogImpl::WinPageViewed},
            {"WinResultViewed", &SolitaireLogImpl::WinResultViewed},
            {"WinNewGameClicked", &SolitaireLogImpl::WinNewGameClicked},
            {"WinReplayClicked", &SolitaireLogImpl::WinReplayClicked},
            {"AdBannerViewed", &SolitaireLogImpl::AdBannerViewed},
            {"AdBannerClicked", &SolitaireLogImpl::AdBannerClicked},
            {"AdInterstitialChance", &SolitaireLogImpl::AdInterstitialChance},
            {"AdInterstitialRequest", &SolitaireLogImpl::AdInterstitialRequest},
            {"AdInterstitialViewed", &SolitaireLogImpl::AdInterstitialViewed},
            {"AdInterstitialClicked", &SolitaireLogImpl::AdInterstitialClicked},
            {"MagicCardAdInterstitialChance", &SolitaireLogImpl::MagicCardAdInterstitialChance},
            {"MagicCardAdInterstitialRequest", &SolitaireLogImpl::MagicCardAdInterstitialRequest},
            {"MagicCardAdInterstitialViewed", &SolitaireLogImpl::MagicCardAdInterstitialViewed},
            {"MagicCardAdInterstitialClicked", &SolitaireLogImpl::MagicCardAdInterstitialClicked},
            {"MagicCardAdInterstitialEnded", &SolitaireLogImpl::MagicCardAdInterstitialEnded},
            {"ShufflePropAdInterstitialChance", &SolitaireLogImpl::ShufflePropAdInterstitialChance},
            {"ShufflePropAdInterstitialRequest", &SolitaireLogImpl::ShufflePropAdInterstitialRequest},
            {"ShufflePropAdInterstitialViewed", &SolitaireLogImpl::ShufflePropAdInterstitialViewed},
            {"ShufflePropAdInterstitialClicked", &SolitaireLogImpl::ShufflePropAdInterstitialClicked},
            {"ShufflePropAdInterstitialClosed", &SolitaireLogImpl::ShufflePropAdInterstitialClosed},
            {"FeedbackCloseClicked", &SolitaireLogImpl::FeedbackCloseClicked},
            {"NewGuidanceAlertViewed", &SolitaireLogImpl::NewGuidanceAlertViewed},
            {"NewGuidanceSkipClicked", &SolitaireLogImpl::NewGuidanceSkipClicked},
            {"NewGuidanceOkClicked", &SolitaireLogImpl::NewGuidanceOkClicked},
            {"OnWhatsNewViewed", &SolitaireLogImpl::OnWhatsNewViewed},
            {"OnWhatsNewClicked", &SolitaireLogImpl::OnWhatsNewClicked},
            {"OnUpdateVersionTipViewed", &SolitaireLogImpl::OnUpdateVersionTipViewed},
            {"OnUpdateVersionTipConfirmClicked", &SolitaireLogImpl::OnUpdateVersionTipConfirmClicked},
            {"OnSignInViewed", &SolitaireLogImpl::OnSignInViewed},
            {"OnSignInClaimClicked", &SolitaireLogImpl::OnSignInClaimClicked},
            {"OnSignInRewardViewed", &SolitaireLogImpl::OnSignInRewardViewed},
            {"OnSignInRewardClickOK", &SolitaireLogImpl::OnSignInRewardClickOK},
            {"OnSignInRewardClickUseNow", &SolitaireLogImpl::OnSignInRewardClickUseNow},
            {"SendBackgroundToastAppear", &SolitaireLogImpl::SendBackgroundToastAppear},
            {"SendBackgroundToastClick", &SolitaireLogImpl::SendBackgroundToastClick},
            {"OnChapterUnLocked", &SolitaireLogImpl::OnChapterUnLocked},
            {"OnEnterStageView", &SolitaireLogImpl::OnEnterStageView},
            {"OnSectionUnlockViewed", &SolitaireLogImpl::OnSectionUnlockViewed},
        };
        // The capture op = op copies the member pointer into the lambda. That is needed twice
        // over: a structured binding cannot be captured by plain name in C++17, and the array it
        // refers to is gone once the map is built.
        for (const auto& [name, op] : plain)
            h[name] = [op = op](SolitaireLogImpl& c, const EventParams&) { (c.*op)(); };

        using P = const EventParams&;
        using L = SolitaireLogImpl&;
        // From here on, the number after each key is the argument's position when it comes
        // unnamed, so changing it changes what positional callers mean.
        h["SessionStart"] = [](L c, P p) { c.SessionStart(BoolArg(p, "is_cold", 0)); };
        h["SetNewGameStrategy"] = [](L c, P p) { c.SetNewGameStrategy(IntArg(p, "level", 0)); };
        h["OnClickMainPageButton"] = [](L c, P p) { c.OnClickMainPageButton(IntArg(p, "entry", 0)); };
        // An unknown page is logged and nothing is recorded, yet Route still returns true, because
        // the operation itself was found.
        h["PageShow"] = [](L c, P p) {
            if (auto page = PageOf(Arg(p, "page", 0))) c.PageShow(*page);
            else
                KPLog::LogWarning("event catalogue: PageShow of an unknown page \"" + Arg(p, "page", 0) +
                                  "\"");
        };
        // Without an argument the switch has happened: the hand mode in force is the new one.
        h["LeftHandModeSwitched"] = [](L c, P p) {
            c.LeftHandModeSwitched(p.empty() ? HandModeManager::IsLeftHandMode() : BoolArg(p, "is_on", 0));
        };
        // The number is cast to the enum as it comes, without a range check. A missing or
        // malformed style becomes the kind with value 0.
        h["AutoCompViewed"] = [](L c, P p) {
            c.AutoCompViewed(static_cast<ClickAreaKind>(IntArg(p, "style", 0)));
        };
        h["AutoCompClicked"] = [](L c, P p) {
            c.AutoCompClicked(static_cast<ClickAreaKind>(IntArg(p, "style", 0)));
        };
        // The auto-complete panel's own names for the two.
        h["OnAutoCompleteViewed"] = h["AutoCompViewed"];
        // The aliases copy handlers that are already in the map, so they must stay below the two
        // assignments above. Asking operator[] for a name not yet there would insert an empty
        // std::function, and calling that throws.
        h["OnAutoCompleteClicked"] = h["AutoCompClicked"];
        // is_auto is read as a number, not as a truth text: "1" gives 1, while "True" does not
        // parse and gives 0.
        h["BackgroundChange"] = [](L c, P p) { c.BackgroundChange(IntArg(p, "is_auto", 0)); };
        // Positional order is success, type, area. Missing texts arrive empty: a call with only
        // success = Y becomes Move(true, "", "").
        h["Move"] = [](L c, P p) { c.Move(BoolArg(p, "success", 0), Arg(p, "type", 1), Arg(p, "area", 2)); };
        h["GameFinished"] = [](L c, P p) { c.GameFinished(Arg(p, "finish_type", 0)); };
        h["ScoreRecordBreaked"] = [](L c, P p) { c.ScoreRecordBreaked(IntArg(p, "total_times", 0)); };
        h["CardFlyViewed"] = [](L c, P p) { c.CardFlyViewed(IntArg(p, "anim_id", 0)); };
        h["CardFlySkipped"] = [](L c, P p) { c.CardFlySkipped(IntArg(p, "anim_id", 0)); };
        // Operations with one int, the source. Their fallback is -1 instead of 0, so a missing or
        // malformed source stays distinct from a caller's source 0.
        const std::pair<const char*, void (SolitaireLogImpl::*)(int)> props[] = {
            {"MagicCardAlertViewed", &SolitaireLogImpl::MagicCardAlertViewed},
            {"MagicCardVideoClicked", &SolitaireLogImpl::MagicCardVideoClicked},
            {"MagicCardUseClicked", &SolitaireLogImpl::MagicCardUseClicked},
            {"MagicCardGetSuccess", &SolitaireLogImpl::MagicCardGetSuccess},
            {"ShufflePropAlertViewed", &SolitaireLogImpl::ShufflePropAlertViewed},
            {"ShufflePropVideoClicked", &SolitaireLogImpl::ShufflePropVideoClicked},
            {"ShufflePropUseClicked", &SolitaireLogImpl::ShufflePropUseClicked},
            {"ShufflePropGetSuccess", &SolitaireLogImpl::ShufflePropGetSuccess},
            {"OnClickStageViewSection", &SolitaireLogImpl::OnClickStageViewSection},
            {"NewGuidanceViewed", &SolitaireLogImpl::NewGuidanceViewed},
        };
        for (const auto& [name, op] : props)
            h[name] = [op = op](L c, P p) { (c.*op)(IntArg(p, "source", 0, -1)); };
        h["RateAlertViewed"] = [](L c, P p) { c.RateAlertViewed(Arg(p, "time", 0)); };
        h["RateAlertRateClicked"] = [](L c, P p) { c.RateAlertRateClicked(Arg(p, "time", 0)); };
        // time is handed on as text, star as an int; with only the time given, star is 0.
        h["RateAlertStarClicked"] = [](L c, P p) {
            c.RateAlertStarClicked(Arg(p, "time", 0), IntArg(p, "star", 1));
        };
        h["RateAlertCloseClicked"] = [](L c, P p) { c.RateAlertCloseClicked(Arg(p, "time", 0)); };
        h["FeedbackViewed"] = [](L c, P p) { c.FeedbackViewed(BoolArg(p, "from_setting", 0)); };
        // The same list supplies the flag and the answers. The flag is kept out of the answers by
        // its name, so the caller has to pass it as from_setting and not by position alone.
        h["FeedbackSubmitClicked"] = [](L c, P p) {
            c.FeedbackSubmitClicked(BoolArg(p, "from_setting", 0), AnswersOf(p, "from_setting"));
        };
        h["GoIntoInvestigationFromSetting"] = [](L c, P p) {
            c.GoIntoInvestigationFromSetting(BoolArg(p, "from_setting", 0));
        };
        // The position p.size() lies just past the end on purpose: cancelled is found by name or
        // not at all. With a real index, an answer reading "1" or "Y" could be taken for a
        // cancelled form.
        h["InvestigationSubmitClick"] = [](L c, P p) {
            c.InvestigationSubmitClick(AnswersOf(p, "cancelled"), BoolArg(p, "cancelled", p.size()));
        };
        h["LoginRewardViewed"] = [](L c, P p) {
            c.LoginRewardViewed(static_cast<NoticeKind>(IntArg(p, "kind", 0)));
        };
        // Unnamed arguments come as kind, then received_count; each falls back to 0 on its own, so
        // a bad count does not spoil the kind.
        h["LoginRewardViewCollectClick"] = [](L c, P p) {
            c.LoginRewardViewCollectClick(static_cast<NoticeKind>(IntArg(p, "kind", 0)),
                                          IntArg(p, "received_count", 1));
        };
        h["LoginRewardGetClicked"] = [](L c, P p) {
            c.LoginRewardGetClicked(static_cast<NoticeKind>(IntArg(p, "kind", 0)));
        };
        return h;
    }();
    return handlers;
}

}  // namespace

// Returns whether the name is a known operation, not whether an event went out: a handler that
// throws, or drops an unknown page, still gives true.
bool EventHookRouter::Route(const std::string& operation, const EventParams& params) {
    // "PageShow win_result": the page rides on the name.
    const auto space = operation.find(' ');
    // The split is at the first space, so the shortened name holds none and the recursion goes one
    // level deep at most. The page is put in front of the caller's arguments: it wins over a
    // "page" of theirs and takes index 0, pushing their positions up by one. Any operation can use
    // this: "CardFlyViewed 3" finds no anim_id, takes index 0 and plays as 3.
    if (space != std::string::npos) {
        EventParams withArg{{"page", operation.substr(space + 1)}};
        withArg.insert(withArg.end(), params.begin(), params.end());
        return Route(operation.substr(0, space), withArg);
    }
    const auto& handlers = Handlers();
    // The match is exact, case included. find is used because operator[] would not compile on the
    // const map, and an unknown name must not create an entry.
    const auto found = handlers.find(operation);
    if (found == handlers.end()) {
        KPLog::LogWarning("event catalogue: no operation " + operation + "; the event is dropped");
        return false;
    }
    // The operations guard their data sources; this also keeps a throwing A/B feed or channel of
    // the smaller operations away from the screen or the table that reported.
    try {
        found->second(SolitaireLogImpl::Instance(), params);
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        "SolitaireLogImpl." + operation + " dropped: " + e.what());
    } catch (...) {
        // Something thrown that is not a std::exception has no text to show, so only the
        // operation's name is logged.
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "SolitaireLogImpl." + operation + " dropped");
    }
    return true;
}

}  // namespace sol
