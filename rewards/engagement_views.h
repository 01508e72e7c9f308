#pragma once
// The template classes of the engagement views (gift, login rewards, spin reel), bound by the
// names their templates carry.
namespace sol {

// Idempotent.
void RegisterEngagementViews();

}  // namespace sol
