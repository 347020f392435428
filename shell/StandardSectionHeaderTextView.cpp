/*
 * Renders the stored string as subheadline text in the secondary hierarchical style, inset on its
 * leading edge by kLeadingInset.
 */
#include "shell/StandardSectionHeaderTextView.h"

namespace displays {
namespace {

constexpr double kLeadingInset = 8;

}  // namespace

zentra::View StandardSectionHeaderTextView::body() const {
    return zentra::Text(string)
        .font(zentra::Font::subheadline)
        .foregroundStyle(zentra::HierarchicalLevel::secondary)
        .padding(zentra::Edges::leading, kLeadingInset);
}

}  // namespace displays
