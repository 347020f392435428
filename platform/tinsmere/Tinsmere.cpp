/*
 * Holds one process-wide answer store, guarded by a mutex, that starts out with the default device
 * answers. setAnswers replaces the store, and TmCopyMultipleAnswers reads from it under the same
 * mutex.
 */
#include "platform/tinsmere/Tinsmere.h"

#include <mutex>

namespace tinsmere {

namespace {

struct AnswerState {
    std::mutex mutex;
    std::optional<plist::Value> answers = defaultAnswers();
};

// A function-local static, so the store and its default answers are built on first use from any
// thread.
AnswerState& state() {
    static AnswerState answers;
    return answers;
}

}  // namespace

// The colour is stored as decimal text: 1 becomes "1".
plist::Value deviceAnswers(std::string productType, std::int64_t enclosureColor) {
    return plist::Dictionary{{kTmQuestionProductType, plist::Value(std::move(productType))},
                             {kTmQuestionDeviceEnclosureColor, plist::Value(std::to_string(enclosureColor))}};
}

plist::Value defaultAnswers() { return deviceAnswers("Unitrex14,2", 1); }

void setAnswers(std::optional<plist::Value> answers) {
    auto& stored = state();
    std::lock_guard lock(stored.mutex);
    stored.answers = std::move(answers);
}

}  // namespace tinsmere

// An empty store gives nothing, and a non-dictionary store is returned whole. Otherwise only the
// questions with a stored answer appear in the result; unknown questions are dropped, and an empty
// question list gives an empty dictionary.
std::optional<plist::Value> TmCopyMultipleAnswers(const std::vector<std::string>& questions,
                                                  const std::optional<plist::Dictionary>&) {
    auto& stored = tinsmere::state();
    std::lock_guard lock(stored.mutex);
    if (!stored.answers) return std::nullopt;
    const auto* known = stored.answers->asDictionary();
    if (!known) return stored.answers;
    plist::Dictionary answers;
    for (const auto& question : questions)
        if (const auto* answer = known->find(question)) answers.set(question, *answer);
    return plist::Value(std::move(answers));
}
