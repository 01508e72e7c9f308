/*
 * Gives the fixed texts of the event service, the analytics and attribution channels and the A/B
 * service named constants, so that senders share one spelling. The identifier's prefix tells the
 * role of a text (event name, key, value, day mark, A/B event, feature or action) and is not part
 * of what is sent. Apart from two arrays they are all plain const char*, so the compiler accepts a
 * key where a value belongs and the prefix is the only guide. Some constants hold equal texts
 * under different prefixes; they are independent, and editing one leaves its twin unchanged.
 */
#pragma once
// Every name the event catalogue sends, character for character (the services' dashboards key on
// them, misspellings included: "Feedback_Sumbit_Clicked", "MagicCard _Video_Clicked").
namespace sol {

// Event-service events, their keys and value texts.
namespace SolitaireESConstant {
// Take these names from the constants instead of building them from a pattern: the endings differ,
// session_started with session_end but game_started with game_ended. To test for one, compare the
// text through std::string or strcmp, since == on two const char* compares addresses.
inline constexpr const char* EventName_session_started = "session_started";
inline constexpr const char* EventName_session_end = "session_end";
inline constexpr const char* EventName_game_started = "game_started";
inline constexpr const char* EventName_game_ended = "game_ended";
inline constexpr const char* EventName_page_show = "page_show";
inline constexpr const char* EventName_main_page = "main_page";
inline constexpr const char* EventName_background = "background";
inline constexpr const char* EventName_card = "card";
inline constexpr const char* EventName_cardback = "cardback";
// The same text serves as DayMark_current_background_situation in LogNames. The two are separate
// constants, so a rename here does not reach the mark.
inline constexpr const char* EventName_current_background_situation = "current_background_situation";
// Starts with a capital, unlike the other event names of this group.
inline constexpr const char* EventName_Feedback = "Feedback";
inline constexpr const char* EventName_investigation_result = "investigation_result";
inline constexpr const char* EventName_challenge = "challenge";
inline constexpr const char* EventName_challenge_click = "challenge_click";

// The today_ and total_ keys share their endings (rounds, win, nomove). Swapping two of them
// compiles and quietly files a count under the wrong key.
inline constexpr const char* key_common_today_rounds = "today_rounds";
inline constexpr const char* key_common_today_win = "today_win";
inline constexpr const char* key_common_today_nomove = "today_nomove";
inline constexpr const char* key_common_total_rounds = "total_rounds";
inline constexpr const char* key_common_total_win = "total_win";
inline constexpr const char* key_common_total_nomove = "total_nomove";
inline constexpr const char* key_common_resource_version_code = "resource_version_code";
inline constexpr const char* key_common_current_background_id = "current_background_id";
inline constexpr const char* key_common_user_level = "user_level";
inline constexpr const char* key_common_user_exp = "user_exp";
// The two login day keys differ only in the last word, so check which of the two counts is being
// written.
inline constexpr const char* key_common_login_day_absolute = "login_day_absolute";
inline constexpr const char* key_common_login_day_relative = "login_day_relative";

// The part key_game_start_ is only for the reader: what is sent for this one is "round_id", with
// no trace of the event it belongs to.
inline constexpr const char* key_game_start_round_id = "round_id";
inline constexpr const char* key_game_start_round_draw_num = "round_draw_num";
inline constexpr const char* key_game_start_round_mode = "round_mode";
inline constexpr const char* key_game_start_difficulty_degree = "difficulty_degree";
inline constexpr const char* key_game_start_round_type = "round_type";
// "player_grading" appears again among the session start and page show keys. Equal texts are one
// key to a JSON object, so two such constants used in the same record would write the same field.
inline constexpr const char* key_game_start_player_grading = "player_grading";

inline constexpr const char* key_game_end_round_end_type = "round_end_type";
inline constexpr const char* key_game_end_if_auto_complete_clicked = "if_auto_complete_clicked";
inline constexpr const char* key_game_end_if_auto_complete_viewed = "if_auto_complete_viewed";
inline constexpr const char* key_game_end_round_score = "round_score";
inline constexpr const char* key_game_end_game_time = "game_time";
inline constexpr const char* key_game_end_game_think_time = "game_think_time";
inline constexpr const char* key_game_end_effective_steps = "effective_steps";
inline constexpr const char* key_game_end_total_steps = "total_steps";
inline constexpr const char* key_game_end_undo_count = "undo_count";
// Two separate counters, told apart by the middle word: one key for automatic hints and one for
// clicked hints. Neither text stands for their sum.
inline constexpr const char* key_game_end_hint_auto_count = "hint_auto_count";
inline constexpr const char* key_game_end_hint_clicked_count = "hint_clicked_count";
inline constexpr const char* key_game_end_flycard_animation_time = "flycard_animation_time";
inline constexpr const char* key_game_end_if_flycard_animation_skips = "if_flycard_animation_skips";
inline constexpr const char* key_game_end_back_card = "back_card";
inline constexpr const char* key_game_end_initial_player_grading = "initial_player_grading";
inline constexpr const char* key_game_end_player_exp = "player_exp";
// Here the draw count is written without an underscore, while the values below have one:
// "total_winrate_draw1" against "draw_1". Joining "total_winrate_" and value_draw_1 would
// therefore give a key that does not exist.
inline constexpr const char* key_game_end_total_winrate_draw1 = "total_winrate_draw1";
inline constexpr const char* key_game_end_total_winrate_draw3 = "total_winrate_draw3";
inline constexpr const char* key_game_end_recent_fiverounds_winrate = "recent_fiverounds_winrate";
inline constexpr const char* key_game_end_package_status = "package_status";
// The banner has a viewed time as well as its counts; the interstitial keys further down have
// counts only, with a chance count that the banner lacks.
inline constexpr const char* key_game_end_banner_viewed_count = "banner_viewed_count";
inline constexpr const char* key_game_end_banner_viewed_time = "banner_viewed_time";
inline constexpr const char* key_game_end_banner_request_count = "banner_request_count";
inline constexpr const char* key_game_end_banner_clicked_count = "banner_clicked_count";
inline constexpr const char* key_game_end_interstitial_chance_count = "interstitial_chance_count";
inline constexpr const char* key_game_end_interstitial_viewed_count = "interstitial_viewed_count";
inline constexpr const char* key_game_end_interstitial_clicked_count = "interstitial_clicked_count";
inline constexpr const char* key_game_end_interstitial_request_count = "interstitial_request_count";
// Stands apart from the other two flycard keys of the game end, which are higher up with the hint
// counters; a change to the flycard fields has to cover both places.
inline constexpr const char* key_game_end_flycard_animation_id = "flycard_animation_id";

// The doubled word comes from prefix plus text: key_session_start_ and "start_type". The same
// happens with key_session_end_end_type, whose text is just "end_type".
inline constexpr const char* key_session_start_start_type = "start_type";
inline constexpr const char* key_session_start_player_grading = "player_grading";
inline constexpr const char* key_session_start_initial_player_grading = "initial_player_grading";
inline constexpr const char* key_session_start_total_winrate = "total_winrate";
inline constexpr const char* key_session_start_recent_fiverounds_winrate = "recent_fiverounds_winrate";
// The interval and time keys from here on name no unit. Writing them in another unit would mix old
// and new numbers under one key with nothing to tell them apart.
inline constexpr const char* key_session_start_session_interval = "session_interval";
inline constexpr const char* key_session_start_user_life_time = "user_life_time";
inline constexpr const char* key_session_start_total_online_time = "total_online_time";
inline constexpr const char* key_session_start_first_session_time = "first_session_time";
inline constexpr const char* key_session_start_session_day_count = "session_day_count";
// "launch_app_version" is the tail of "first_launch_app_version", so match these two by the whole
// text; a search for the shorter one finds both.
inline constexpr const char* key_session_start_first_launch_app_version = "first_launch_app_version";
inline constexpr const char* key_session_start_launch_app_version = "launch_app_version";

// Same text as key_page_show_page. The value is a page in both records, but each event keeps its
// own constant.
inline constexpr const char* key_session_end_page = "page";
inline constexpr const char* key_session_end_session_duration = "session_duration";
inline constexpr const char* key_session_end_end_type = "end_type";
inline constexpr const char* key_session_end_total_rounds_during_session = "total_rounds_during_session";
inline constexpr const char* key_session_end_win_rounds = "win_rounds";
inline constexpr const char* key_session_end_win_rate = "win_rate";
inline constexpr const char* key_session_end_if_change_theme = "if_change_theme";
inline constexpr const char* key_session_end_session_count_today = "session_count_today";
inline constexpr const char* key_session_end_session_time_today = "session_time_today";
// Same text as the game end's banner count. Only the event it is sent with says whether the number
// covers a round or a session.
inline constexpr const char* key_session_end_banner_viewed_count = "banner_viewed_count";

inline constexpr const char* key_page_show_player_grading = "player_grading";
inline constexpr const char* key_page_show_initial_player_grading = "initial_player_grading";
inline constexpr const char* key_page_show_page = "page";
inline constexpr const char* key_page_show_if_first_time = "if_first_time";

// From here on the constants are values: they belong on the right side of a pair, with one of the
// keys above on the left.
inline constexpr const char* value_cold = "cold";
inline constexpr const char* value_hot = "hot";
inline constexpr const char* value_game_mainpage = "game_mainpage";
inline constexpr const char* value_setting = "setting";
inline constexpr const char* value_exit_game = "exit_game";
inline constexpr const char* value_back = "back";
inline constexpr const char* value_draw_1 = "draw_1";
inline constexpr const char* value_draw_3 = "draw_3";
// Three texts begin alike: "default", "default_mode" and "default_level". They are different
// values, so none can stand in for another.
inline constexpr const char* value_default = "default";
inline constexpr const char* value_classic = "classic";
inline constexpr const char* value_vegas = "vegas";
inline constexpr const char* value_random = "random";
// Sent exactly as spelled. The value "granding" below likewise differs from "grading" in the keys,
// so a search for one spelling misses the other.
inline constexpr const char* value_win_gurantee = "win_gurantee";
inline constexpr const char* value_lose_gurantee = "lose_gurantee";
inline constexpr const char* value_granding = "granding";
inline constexpr const char* value_package = "package";
inline constexpr const char* value_default_mode = "default_mode";
// Five levels in rising order, from very_easy to very_hard. They are separate constants and not an
// array, so code that starts from a level number has to map it case by case.
inline constexpr const char* value_very_easy = "very_easy";
inline constexpr const char* value_easy = "easy";
inline constexpr const char* value_normal = "normal";
inline constexpr const char* value_hard = "hard";
inline constexpr const char* value_very_hard = "very_hard";
inline constexpr const char* value_default_level = "default_level";
inline constexpr const char* value_win = "win";
inline constexpr const char* value_nomove = "nomove";
inline constexpr const char* value_game_new = "game_new";
// The text equals AB_game_replay, but there it names an event and here it is a value.
inline constexpr const char* value_game_replay = "game_replay";
inline constexpr const char* value_change_mode = "change_mode";
}  // namespace SolitaireESConstant

// Analytics (FL), attribution (AF) and A/B (AB) names.
namespace LogNames {
// Day marks of the once-a-day events.
inline constexpr const char* DayMark_Game_Started = "Game_Started";
// A mark has to keep the same text where it is tested and where it is set; with two spellings the
// once-a-day test would look at a mark that is not written.
inline constexpr const char* DayMark_current_background_situation = "current_background_situation";

// The A/B names are lower case and have their own wording: "main_app_open" here against
// "App_Opened" for analytics. One cannot be turned into the other by changing case.
inline constexpr const char* AB_main_app_open = "main_app_open";
inline constexpr const char* AB_main_app_close = "main_app_close";
inline constexpr const char* AB_activate_user_lifetime = "activate_user_lifetime";
inline constexpr const char* AB_activate_user_day = "activate_user_day";
inline constexpr const char* AB_activate_user_week = "activate_user_week";
inline constexpr const char* AB_first_day_game_time = "first_day_game_time";
inline constexpr const char* AB_game_page_show = "game_page_show";
inline constexpr const char* AB_game_replay = "game_replay";
inline constexpr const char* AB_game_started = "game_started";
// "game_started" above is also the event service's name, but this one is "game_end" where the
// event service says "game_ended". Passing one service's constant to the other would open a new
// event name.
inline constexpr const char* AB_game_end = "game_end";
inline constexpr const char* AB_game_win = "game_win";
inline constexpr const char* AB_game_nomove = "game_nomove";
inline constexpr const char* AB_game_lose = "game_lose";
// Written with a double n, while the analytics names for the win animation have "WinAni".
inline constexpr const char* AB_win_anni_show = "win_anni_show";
inline constexpr const char* AB_ad_banner_show = "ad_banner_show";
inline constexpr const char* AB_ad_banner_click = "ad_banner_click";
inline constexpr const char* AB_ad_interstitial_show = "ad_interstitial_show";
inline constexpr const char* AB_ad_interstitial_click = "ad_interstitial_click";
// These three are the A/B names above with "data_ab_" in front: "activate_user_day" becomes
// "data_ab_activate_user_day". Renaming one of a pair without the other breaks that match. The
// fourth neighbour, first_day_game_time, has no such partner.
inline constexpr const char* Config_data_ab_activate_user_lifetime = "data_ab_activate_user_lifetime";
inline constexpr const char* Config_data_ab_activate_user_day = "data_ab_activate_user_day";
inline constexpr const char* Config_data_ab_activate_user_week = "data_ab_activate_user_week";

// Feature keys are opaque, so a wrong character cannot be seen by reading and does not stop the
// build; copy them whole. In ABLogFeatureAction the feature comes first and the ABF_ action
// second, and since both are texts, swapping them compiles too.
inline constexpr const char* Feature_first_day = "feature-7dk03denc";
inline constexpr const char* Feature_grading = "feature-7fnfxdht7";
inline constexpr const char* Feature_theme = "feature-7ilebn917";
// Five entries, valid indexes 0 to 4; index 5 reads past the end, as nothing checks the bound. The
// position is the only link to a feature, so add at the end: an entry put in the middle shifts all
// that follow.
inline constexpr const char* Feature_flycard[] = {
    "feature-7h5gidjmq", "feature-7dktckyce", "feature-7fg64l7p2", "feature-7fgdq4sd4", "feature-7fbympx01"};
inline constexpr const char* Feature_autocomp = "feature-7ipc4gpp9";
inline constexpr const char* Feature_investigation = "feature-7htnzd0w2";
inline constexpr const char* Feature_newguide = "feature-7exe0f99r";
inline constexpr const char* Feature_magiccard = "feature-7f3e6zjpv";
inline constexpr const char* Feature_shuffle = "feature-7fyluu01a";
inline constexpr const char* Feature_record = "feature-7fgdiv533";
inline constexpr const char* Feature_rewardpage = "feature-7hpqjun81";
inline constexpr const char* Feature_gift_tip = "feature-7hxy9n9q3";
// An array of two, indexes 0 and 1, under the same rule: the caller has to bound the index, and
// the order must not change.
inline constexpr const char* Feature_chapter[] = {"feature-7knqc8v71", "feature-7knqiaz32"};
// Actions are counted inside a feature, so the text alone says little: it needs the right Feature_
// constant with it.
inline constexpr const char* ABF_first_day_game_num = "first_day_game_num";
inline constexpr const char* ABF_grading_level = "grading_level";
inline constexpr const char* ABF_theme_num = "theme_num";
inline constexpr const char* ABF_preview_num = "preview_num";
inline constexpr const char* ABF_setting_num = "setting_num";
inline constexpr const char* ABF_flycard_viewed = "flycard_viewed";
inline constexpr const char* ABF_flycard_skip_clicked = "flycard_skip_clicked";
inline constexpr const char* ABF_autocomp_viewed = "autocomp_viewed";
inline constexpr const char* ABF_autocomp_clicked = "autocomp_clicked";
inline constexpr const char* ABF_setting_investigation_num = "setting_investigation_num";
inline constexpr const char* ABF_submit_num = "submit_num";
inline constexpr const char* ABF_newguide_alert_viewed = "newguide_alert_viewed";
inline constexpr const char* ABF_newguide_skip_clicked = "newguide_skip_clicked";
inline constexpr const char* ABF_newguide_ok_clicked = "newguide_ok_clicked";
// Mixed case among lower-case actions, and equal to the analytics name NewGuidance_Viewed.
// Lowering it to match its neighbours would make it a different action.
inline constexpr const char* ABF_NewGuidance_Viewed = "NewGuidance_Viewed";
inline constexpr const char* ABF_magiccard_alert_viewed = "magiccard_alert_viewed";
inline constexpr const char* ABF_magiccard_video_clicked = "magiccard_video_clicked";
inline constexpr const char* ABF_magiccard_use_clicked = "magiccard_use_clicked";
inline constexpr const char* ABF_shuffle_alert_viewed = "shuffle_alert_viewed";
inline constexpr const char* ABF_shuffle_video_clicked = "shuffle_video_clicked";
inline constexpr const char* ABF_shuffle_use_clicked = "shuffle_use_clicked";
// The shuffle actions have this fourth entry, for which the magic card has no counterpart here. It
// is also the only one of them with "prop" in its text.
inline constexpr const char* ABF_shuffle_prop_get = "shuffle_prop_get";
inline constexpr const char* ABF_record_anim_viewed = "record_anim_viewed";
inline constexpr const char* ABF_break_record_times = "break_record_times";
inline constexpr const char* ABF_rewardpage_showed = "rewardpage_showed";
inline constexpr const char* ABF_tip_num = "tip_num";
inline constexpr const char* ABF_jump_num = "jump_num";
inline constexpr const char* ABF_chapter_unlocked = "chapter_unlocked";

// The first eight names come in pairs, the second being the first with "First_" in front:
// "Splash_Viewed" and "First_Splash_Viewed". Do not build such names elsewhere in the list: the
// partner of First_WinAni_Viewed is "WinPage_WinAni_Viewed", and First_Move has none.
inline constexpr const char* App_Opened = "App_Opened";
inline constexpr const char* First_App_Opened = "First_App_Opened";
inline constexpr const char* App_Closed = "App_Closed";
inline constexpr const char* First_App_Closed = "First_App_Closed";
inline constexpr const char* App_PicLoad_Started = "App_PicLoad_Started";
inline constexpr const char* First_App_PicLoad_Started = "First_App_PicLoad_Started";
inline constexpr const char* App_PicLoad_Ended = "App_PicLoad_Ended";
inline constexpr const char* First_App_PicLoad_Ended = "First_App_PicLoad_Ended";
inline constexpr const char* App_Initial_Success = "App_Initial_Success";
inline constexpr const char* First_App_Initial_Success = "First_App_Initial_Success";
inline constexpr const char* Splash_Viewed = "Splash_Viewed";
inline constexpr const char* First_Splash_Viewed = "First_Splash_Viewed";
inline constexpr const char* Splash_Disappeared = "Splash_Disappeared";
inline constexpr const char* First_Splash_Disappeared = "First_Splash_Disappeared";
inline constexpr const char* MainPage_Viewed = "MainPage_Viewed";
inline constexpr const char* First_MainPage_Viewed = "First_MainPage_Viewed";

inline constexpr const char* Setting_Viewed = "Setting_Viewed";
inline constexpr const char* Setting_Draw3_On = "Setting_Draw3_On";
// OFF is in capitals here, but the Vegas switch below sends "Off". The two cannot be formed from
// one pattern.
inline constexpr const char* Setting_Draw3_OFF = "Setting_Draw3_OFF";
inline constexpr const char* Setting_Vegas_On = "Setting_Vegas_On";
inline constexpr const char* Setting_Vegas_Off = "Setting_Vegas_Off";
inline constexpr const char* Setting_Theme_Clicked = "Setting_Theme_Clicked";
inline constexpr const char* Setting_HowToPlay_Clicked = "Setting_HowToPlay_Clicked";
inline constexpr const char* Setting_Statistics_Clicked = "Setting_Statistics_Clicked";
inline constexpr const char* Setting_About_Clicked = "Setting_About_Clicked";
inline constexpr const char* Setting_Feedback_Clicked = "Setting_Feedback_Clicked";
inline constexpr const char* Setting_Quit_Clicked = "Setting_Quit_Clicked";
// A different event from Setting_Quit_Clicked just above. The router keeps them apart as well, as
// QuitButtonClicked and SettingQuitClicked.
inline constexpr const char* Quit_QuitButton_Clicked = "Quit_QuitButton_Clicked";
// Left and Winning have only an On name; unlike Draw3 and Vegas, there is no text for switching
// them off.
inline constexpr const char* Setting_Left_On = "Setting_Left_On";
inline constexpr const char* Setting_Winning_On = "Setting_Winning_On";
// The prefix changes along one path: the click that asks for the game alert is counted under
// MainPage_, while what happens on the alert is counted under GameAlert_.
inline constexpr const char* MainPage_GameAlert_Clicked = "MainPage_GameAlert_Clicked";
inline constexpr const char* MainPage_Setting_Clicked = "MainPage_Setting_Clicked";
inline constexpr const char* MainPage_Hint_Clicked = "MainPage_Hint_Clicked";
inline constexpr const char* MainPage_Undo_Clicked = "MainPage_Undo_Clicked";
inline constexpr const char* GameAlert_Viewed = "GameAlert_Viewed";
inline constexpr const char* GameAlert_NewGame_Clicked = "GameAlert_NewGame_Clicked";
inline constexpr const char* GameAlert_ReplayGame_Clicked = "GameAlert_ReplayGame_Clicked";
inline constexpr const char* ChangeDeck_Alert_Viewed = "ChangeDeck_Alert_Viewed";
// The check-deck alert says NewDeal and Replay where the game alert says NewGame and ReplayGame,
// so the two sets of buttons do not share endings.
inline constexpr const char* ChangeDeck_Alert_NewDeal_Clicked = "ChangeDeck_Alert_NewDeal_Clicked";
inline constexpr const char* ChangeDeck_Alert_Replay_Clicked = "ChangeDeck_Alert_Replay_Clicked";
inline constexpr const char* NoMove_Alert_Viewed = "NoMove_Alert_Viewed";
inline constexpr const char* NoMove_NewGame_Clicked = "NoMove_NewGame_Clicked";
inline constexpr const char* NoMove_Back_Clicked = "NoMove_Back_Clicked";
inline constexpr const char* MainPage_AutoComp_Viewed = "MainPage_AutoComp_Viewed";
inline constexpr const char* MainPage_AutoComp_Clicked = "MainPage_AutoComp_Clicked";

inline constexpr const char* Theme_Viewed = "Theme_Viewed";
inline constexpr const char* Theme_Detail_Viewed = "Theme_Detail_Viewed";
// Fronts have a Cuted name only, while backs and boards have a Clicked name as well.
inline constexpr const char* Theme_Fronts_Cuted = "Theme_Fronts_Cuted";
inline constexpr const char* Theme_Backs_Cuted = "Theme_Backs_Cuted";
inline constexpr const char* Theme_Boards_Cuted = "Theme_Boards_Cuted";
inline constexpr const char* Theme_Backs_Clicked = "Theme_Backs_Clicked";
inline constexpr const char* Theme_Boards_Clicked = "Theme_Boards_Clicked";

// Equal to DayMark_Game_Started, and different from the event service's "game_started" only by
// case, which is enough to make it another event.
inline constexpr const char* Game_Started = "Game_Started";
// Starts are named up to the fourth, finishes only up to the third, so code that picks a name by
// round number needs a different limit for each. The fourth is sent as "Forth_Started".
inline constexpr const char* First_Started = "First_Started";
inline constexpr const char* Second_Started = "Second_Started";
inline constexpr const char* Third_Started = "Third_Started";
inline constexpr const char* Forth_Started = "Forth_Started";
// Not the same series as First_Game_Finished and its followers below: the word order differs, and
// the router has separate operations, GameStartedFinished and GameFinished.
inline constexpr const char* First_Started_Finished = "First_Started_Finished";
inline constexpr const char* Second_Started_Finished = "Second_Started_Finished";
inline constexpr const char* Third_Started_Finished = "Third_Started_Finished";
inline constexpr const char* First_Move = "First_Move";
inline constexpr const char* First_Open_Card = "First_Open_Card";
inline constexpr const char* Game_Won = "Game_Won";
inline constexpr const char* Game_NoMove = "Game_NoMove";
inline constexpr const char* Game_Replayed = "Game_Replayed";
inline constexpr const char* First_Game_Finished = "First_Game_Finished";
inline constexpr const char* Second_Game_Finished = "Second_Game_Finished";
inline constexpr const char* Third_Game_Finished = "Third_Game_Finished";
inline constexpr const char* MainPage_NewRecord_Viewed = "MainPage_NewRecord_Viewed";
inline constexpr const char* MainPage_NewRecord_Times = "MainPage_NewRecord_Times";

inline constexpr const char* MainPage_CardFly_Viewed = "MainPage_CardFly_Viewed";
// Sent with a single p. The A/B action for the same step is "flycard_skip_clicked", with the words
// the other way round, so neither search finds the other.
inline constexpr const char* MainPage_CardFly_Skiped = "MainPage_CardFly_Skiped";
inline constexpr const char* MainPage_CardFly_Ended = "MainPage_CardFly_Ended";
inline constexpr const char* First_WinAni_Viewed = "First_WinAni_Viewed";
inline constexpr const char* WinPage_WinAni_Viewed = "WinPage_WinAni_Viewed";
inline constexpr const char* First_WinAni_Ended = "First_WinAni_Ended";
inline constexpr const char* First_WinPage_Viewed = "First_WinPage_Viewed";
inline constexpr const char* WinPage_Result_Viewed = "WinPage_Result_Viewed";
inline constexpr const char* WinPage_NewGame_Clicked = "WinPage_NewGame_Clicked";
inline constexpr const char* WinPage_Replay_Clicked = "WinPage_Replay_Clicked";

inline constexpr const char* Ad_Banner_Viewed = "Ad_Banner_Viewed";
inline constexpr const char* Ad_Banner_Clicked = "Ad_Banner_Clicked";
// Interstitial and reward have the same four steps, chance, request, viewed and clicked; the
// banner has only the last two. A reward event sent under an interstitial name is not caught by
// anything, as both are ordinary texts.
inline constexpr const char* Ad_Interstitial_Chance = "Ad_Interstitial_Chance";
inline constexpr const char* Ad_Interstitial_Request = "Ad_Interstitial_Request";
inline constexpr const char* Ad_Interstitial_Viewed = "Ad_Interstitial_Viewed";
inline constexpr const char* Ad_Interstitial_Clicked = "Ad_Interstitial_Clicked";
inline constexpr const char* Ad_Reward_Chance = "Ad_Reward_Chance";
inline constexpr const char* Ad_Reward_Request = "Ad_Reward_Request";
inline constexpr const char* Ad_Reward_Viewed = "Ad_Reward_Viewed";
inline constexpr const char* Ad_Reward_Clicked = "Ad_Reward_Clicked";

inline constexpr const char* MagicCard_Alert_Viewed = "MagicCard_Alert_Viewed";
// The text has a space after "MagicCard" that the identifier cannot show. Use the constant,
// because a hand-typed name without the space counts as another event.
inline constexpr const char* MagicCard_Video_Clicked = "MagicCard _Video_Clicked";
inline constexpr const char* MagicCard_Use_Clicked = "MagicCard_Use_Clicked";
inline constexpr const char* MagicCard_Card_Get = "MagicCard_Card_Get";
inline constexpr const char* ShuffleProp_Alert_Viewed = "ShuffleProp_Alert_Viewed";
// Has the same inner space as the magic card's video name; the other ShuffleProp texts have none.
inline constexpr const char* ShuffleProp_Video_Clicked = "ShuffleProp _Video_Clicked";
inline constexpr const char* ShuffleProp_Use_Clicked = "ShuffleProp_Use_Clicked";
inline constexpr const char* ShuffleProp_Card_Get = "ShuffleProp_Card_Get";
// These three concern the items offered when no move is left and are separate from
// NoMove_Alert_Viewed above. Note the plural in GetItems and the singular in UseItem.
inline constexpr const char* NoMove_ItemsAlert_Viewed = "NoMove_ItemsAlert_Viewed";
inline constexpr const char* NoMove_GetItems_Clicked = "NoMove_GetItems_Clicked";
inline constexpr const char* NoMove_UseItem_Clicked = "NoMove_UseItem_Clicked";

inline constexpr const char* RateAlert_Viewed = "RateAlert_Viewed";
inline constexpr const char* RateAlert_Rate_Clicked = "RateAlert_Rate_Clicked";
inline constexpr const char* RateAlert_Star_Clicked = "RateAlert_Star_Clicked";
// Ends in Closed, while the feedback form below uses "Close_Clicked" for its close button.
inline constexpr const char* RateAlert_Closed = "RateAlert_Closed";
inline constexpr const char* Feedback_Viewed = "Feedback_Viewed";
inline constexpr const char* Feedback_Sumbit_Clicked = "Feedback_Sumbit_Clicked";
inline constexpr const char* Feedback_Close_Clicked = "Feedback_Close_Clicked";
// Lower case throughout, and its last word differs by a letter from the event service's
// "investigation_result". Both spellings are in use, so search for each.
inline constexpr const char* settings_investgation = "settings_investgation";
inline constexpr const char* NewGuidance_Alert_Viewed = "NewGuidance_Alert_Viewed";
// SKIP and OK are in capitals here, while the A/B actions for the same alert are all lower case.
inline constexpr const char* NewGuidance_SKIP_Clicked = "NewGuidance_SKIP_Clicked";
inline constexpr const char* NewGuidance_OK_Clicked = "NewGuidance_OK_Clicked";
inline constexpr const char* NewGuidance_Viewed = "NewGuidance_Viewed";
inline constexpr const char* What_Is_New_Viewed = "What_Is_New_Viewed";
inline constexpr const char* What_Is_New_Btn_Clicked = "What_Is_New_Btn_Clicked";
inline constexpr const char* Update_Alert_Viewed = "Update_Alert_Viewed";
inline constexpr const char* Update_Alert_Confrim_Clicked = "Update_Alert_Confrim_Clicked";

// The reward and sign-in pages say Showed where most other screens say Viewed;
// Section_Unlock_Viewed at the end goes back to Viewed. Check the word before adding a name beside
// these.
inline constexpr const char* RewardPage_Showed = "RewardPage_Showed";
inline constexpr const char* RewardPage_Collect_Clicked = "RewardPage_Collect_Clicked";
inline constexpr const char* LoginReward_Times = "LoginReward_Times";
// Get and Collect are two different buttons of the reward page, and the router has a separate
// operation for each: LoginRewardGetClicked and LoginRewardViewCollectClick.
inline constexpr const char* RewardPage_Get_Clicked = "RewardPage_Get_Clicked";
inline constexpr const char* SignPage_Showed = "SignPage_Showed";
inline constexpr const char* SignPage_Claim_Clicked = "SignPage_Claim_Clicked";
inline constexpr const char* RewardDetail_Showed = "RewardDetail_Showed";
inline constexpr const char* RewardDetail_OK_Clicked = "RewardDetail_OK_Clicked";
inline constexpr const char* RewardDetail_UseNow_Clicked = "RewardDetail_UseNow_Clicked";
inline constexpr const char* Section_Unlock_Viewed = "Section_Unlock_Viewed";
}  // namespace LogNames

}  // namespace sol
