/*
 * Gives one spelling to each string of the A/B code: the ids of the tests, then the action names
 * and configuration keys. Everything is a compile-time constant in a struct without state, so no
 * object is needed. An id goes together with an action name into SolitaireAb::ABLogFeatureAction,
 * while ABLogAppAction takes a name alone. Several constants hold the same action string, so such
 * a string tells which test it belongs to only when the feature id is passed with it.
 */
#pragma once
// The game's A/B vocabulary: test ids, then action names and configuration keys.

namespace sol {

// Static constexpr members are implicitly inline since C++17, so the header can be included
// anywhere without a separate definition. They are const char*, so == between two of them compares
// addresses; compare them as std::string or std::string_view. Renaming a constant changes nothing
// outside the code, but editing its string makes it a different id or action.
struct SolitaireAbConstants {
    // Tests.
    static constexpr const char* Ab_topic_id_feature_7dk03denc = "feature-7dk03denc";
    // A different test from Ab_topic_feature_Auto_Complete_Effect_Test below; the two ids are not
    // interchangeable.
    static constexpr const char* Ab_topic_id_auto_complete = "feature-7dktxpisf";
    static constexpr const char* Ab_topic_id_flycard = "feature-7dktckyce";
    static constexpr const char* Ab_topic_id_flaycard_particle_effects = "feature-7h5gidjmq";
    static constexpr const char* Ab_TopicId_NewGuidance = "feature-7exe0f99r";
    // There are two login reward ids, this one and Ab_LoginReward_Feature2, and the viewed and
    // receive actions below also come in two sets, without and with the ending 2.
    static constexpr const char* Ab_LoginReward_Feature = "feature-7fbympx01";
    static constexpr const char* Ab_LoginReward_Feature2 = "feature-7jiags4a2";
    static constexpr const char* Ab_magiccard_Feature = "feature-7f3e6zjpv";
    static constexpr const char* Ab_shuffleProp_Feature = "feature-7fyluu01a";
    // This test and the skip test on the next line have their own ids, but their action constants
    // hold the same two strings, so only the id keeps their actions apart.
    static constexpr const char* Ab_topic_feature_flycard_anim_play_rule = "feature-7fg64l7p2";
    static constexpr const char* Ab_topic_feature_flycard_anim_skip = "feature-7fgdq4sd4";
    static constexpr const char* Ab_topic_feature_score_record_break = "feature-7fgdiv533";
    static constexpr const char* Ab_topic_feature_set_game_strategy = "feature-7fnfxdht7";
    static constexpr const char* Ab_topic_feature_SignIn_LoginReward_Test = "feature-7hpqjun81";
    static constexpr const char* Ab_topic_feature_investigation = "feature-7htnzd0w2";
    static constexpr const char* Ab_topic_feature_send_gift_toast = "feature-7hxy9n9q3";
    static constexpr const char* Ab_topic_feature_Auto_Complete_Effect_Test = "feature-7ipc4gpp9";
    static constexpr const char* Ab_topic_feature_new_theme = "feature-7ilebn917";
    static constexpr const char* Ab_Topic_Challenge_Winpage_Type_Test = "feature-7knqc8v71";
    static constexpr const char* Ab_Topic_Unlock_Chapter_Ad_Test = "feature-7knqiaz32";
    // Actions and configuration keys.
    static constexpr const char* Ab_ad_banner_show = "ad_banner_show";
    static constexpr const char* Ab_ad_interstitial_show = "ad_interstitial_show";
    static constexpr const char* Ab_ad_banner_click = "ad_banner_click";
    static constexpr const char* Ab_ad_interstitial_click = "ad_interstitial_click";
    // A name of its own: nothing here derives the total from the banner and interstitial names
    // above.
    static constexpr const char* Ab_total_ad_show = "total_ad_show";
    static constexpr const char* Ab_total_ad_click = "total_ad_click";
    static constexpr const char* Ab_game_page_show = "game_page_show";
    static constexpr const char* Ab_win_anni_show = "win_anni_show";
    static constexpr const char* Ab_game_started = "game_started";
    static constexpr const char* Ab_game_end = "game_end";
    // Not interchangeable with Ab_win below, whose string is plain "win"; the same goes for
    // Ab_game_lose and Ab_lose.
    static constexpr const char* Ab_game_win = "game_win";
    static constexpr const char* Ab_game_lose = "game_lose";
    static constexpr const char* Ab_game_nomove = "game_nomove";
    static constexpr const char* Ab_game_replay = "game_replay";
    // Rounds 1 to 5 each have a result and a time. The names are written out one by one, so a
    // sixth round needs two new constants, and code that builds a name from a round number matches
    // these only for 1 to 5.
    static constexpr const char* Ab_round1_result = "round1_result";
    static constexpr const char* Ab_round1_time = "round1_time";
    static constexpr const char* Ab_round2_result = "round2_result";
    static constexpr const char* Ab_round2_time = "round2_time";
    static constexpr const char* Ab_round3_result = "round3_result";
    static constexpr const char* Ab_round3_time = "round3_time";
    static constexpr const char* Ab_round4_result = "round4_result";
    static constexpr const char* Ab_round4_time = "round4_time";
    static constexpr const char* Ab_round5_result = "round5_result";
    static constexpr const char* Ab_round5_time = "round5_time";
    static constexpr const char* Ab_main_app_open = "main_app_open";
    static constexpr const char* Ab_main_app_close = "main_app_close";
    // The lifetime, day and week names limit nothing by themselves; how often an action is sent
    // depends on the SolitaireAb function it is passed to.
    static constexpr const char* Ab_activate_user_lifetime = "activate_user_lifetime";
    static constexpr const char* Ab_activate_user_day = "activate_user_day";
    static constexpr const char* Ab_activate_user_week = "activate_user_week";
    static constexpr const char* Ab_first_day_game_time = "first_day_game_time";
    static constexpr const char* Ab_setting_click = "setting_click";
    static constexpr const char* Ab_change_background = "change_background";
    static constexpr const char* Ab_alert_num = "alert_num";
    static constexpr const char* Ab_use_num = "use_num";
    static constexpr const char* Ab_first_day_game_num = "first_day_game_num";
    // For this key and the next, "config" is part of the constant's name only; the string itself
    // does not contain it.
    static constexpr const char* Ab_config_background_player_default = "background_player_default";
    static constexpr const char* Ab_config_background_change_game_num = "background_change_game_num";
    static constexpr const char* Ab_win = "win";
    static constexpr const char* Ab_lose = "lose";
    // AB_action_autocomp_viewed and AB_action_autocomp_clicked further down hold shorter strings
    // ("autocomp_viewed", "autocomp_clicked"), so the two pairs count as different actions.
    static constexpr const char* Ab_auto_complete_viewed = "auto_complete_viewed";
    static constexpr const char* Ab_auto_complete_clicked = "auto_complete_clicked";
    // Four constants hold "flycard_viewed" and four hold "flycard_skip_clicked". Each is a
    // separate literal, so changing one leaves the other three with the old string.
    static constexpr const char* Ab_action_flycard_viewed = "flycard_viewed";
    static constexpr const char* Ab_action_flycard_skip_clicked = "flycard_skip_clicked";
    static constexpr const char* Ab_NewGuidance_Alert_Viewed = "newguide_alert_viewed";
    static constexpr const char* Ab_NewGuidance_SKIP_Clicked = "newguide_skip_clicked";
    static constexpr const char* Ab_NewGuidance_OK_Clicked = "newguide_ok_clicked";
    // Mixed case, unlike the other action strings, so a case-sensitive match needs exactly this
    // spelling.
    static constexpr const char* Ab_NewGuidance_Viewed = "NewGuidance_Viewed";
    static constexpr const char* Ab_LoginReward_Viewed = "reward_page_viewed";
    static constexpr const char* Ab_LoginReward_Receive = "reward_times";
    static constexpr const char* Ab_LoginReward_flycard_viewed = "flycard_viewed";
    static constexpr const char* Ab_LoginReward_flycard_skip_clicked = "flycard_skip_clicked";
    // The second set changes the viewed string ("rewardpage_showed" against "reward_page_viewed")
    // but keeps "reward_times" for the receive action, so only the first of the two tells the sets
    // apart.
    static constexpr const char* Ab_LoginReward_Viewed2 = "rewardpage_showed";
    static constexpr const char* Ab_LoginReward_Receive2 = "reward_times";
    static constexpr const char* Ab_magiccard_alert_viewed = "magiccard_alert_viewed";
    static constexpr const char* Ab_magiccard_video_clicked = "magiccard_video_clicked";
    static constexpr const char* Ab_magiccard_use_clicked = "magiccard_use_clicked";
    static constexpr const char* Ab_shuffleProp_alert_viewed = "shuffle_alert_viewed";
    static constexpr const char* Ab_shuffleProp_video_clicked = "shuffle_video_clicked";
    static constexpr const char* Ab_shuffleProp_use_clicked = "shuffle_use_clicked";
    static constexpr const char* Ab_shuffleProp_get_success = "shuffle_prop_get";
    // Unlike the four strings above, this one does not mention the shuffle, so without a feature
    // id it does not say which reward video ended.
    static constexpr const char* Ab_shuffleProp_video_ended = "reward_video_ended";
    static constexpr const char* Ab_action_flycard_anim_play_rule_flycard_viewed = "flycard_viewed";
    static constexpr const char* Ab_action_flycard_anim_play_rule_flycard_skip_clicked =
        "flycard_skip_clicked";
    static constexpr const char* Ab_action_flycard_anim_skip_flycard_viewed = "flycard_viewed";
    static constexpr const char* Ab_action_flycard_anim_skip_flycard_skip_clicked = "flycard_skip_clicked";
    static constexpr const char* Ab_action_score_record_break_record_anim_viewed = "record_anim_viewed";
    static constexpr const char* Ab_action_score_record_break_break_record_times = "break_record_times";
    static constexpr const char* Ab_action_grading_level = "grading_level";
    // The same string as Ab_LoginReward_Viewed2.
    static constexpr const char* Ab_Action_SignIn_LoginReward_rewardpage_showed = "rewardpage_showed";
    static constexpr const char* Ab_action_submit_num = "submit_num";
    static constexpr const char* Ab_action_setting_investigation_num = "setting_investigation_num";
    static constexpr const char* Ab_action_tip_num = "tip_num";
    static constexpr const char* Ab_action_jump_num = "jump_num";
    static constexpr const char* AB_action_autocomp_viewed = "autocomp_viewed";
    static constexpr const char* AB_action_autocomp_clicked = "autocomp_clicked";
    static constexpr const char* Ab_action_setting_num = "setting_num";
    static constexpr const char* Ab_action_theme_num = "theme_num";
    static constexpr const char* Ab_action_preview_num = "preview_num";
    static constexpr const char* Ab_Action_Chapter_Unlocked = "chapter_unlocked";
};

}  // namespace sol
