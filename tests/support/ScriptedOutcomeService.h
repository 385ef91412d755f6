#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/midi/MidiService.h"

namespace vx9kr::test {

// A MIDI service with one port each way, named "Scripted", whose output tells how each message
// went and whose input answers it, in an order the test chooses, from a thread of the service
// as a real one does: for what the links make of failed sends and of notices that come late.
class ScriptedOutcomeService final : public midi::MidiService {
  public:
    struct Script {
        midi::SendOutcome outcome = midi::SendOutcome::Sent;
        std::vector<std::uint8_t> reply{};  // empty: no answer
        bool replyFirst = false;            // the answer reaches the host before the notice
        bool holdNotice = false;            // the notice waits for ReleaseNotice
    };

    explicit ScriptedOutcomeService(Clock& clock) : clock_(clock), work_(clock) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedOutcomeService() override {
        {
            std::lock_guard lock(clock_.Mutex());
            stopping_ = true;
            clock_.NotifyAll();
        }
        thread_.join();
    }

    // How the messages sent from now on go.
    void SetScript(Script script) {
        std::lock_guard lock(clock_.Mutex());
        script_ = std::move(script);
    }
    // Hands on the oldest notice held back, from the service's thread.
    void ReleaseNotice() {
        std::lock_guard lock(clock_.Mutex());
        if (held_.empty())
            return;
        jobs_.push_back(held_.front());
        held_.pop_front();
        clock_.NotifyAll();
    }
    // Hands the host a message that the device sends unasked, from the service's thread.
    void Say(std::vector<std::uint8_t> message) {
        std::lock_guard lock(clock_.Mutex());
        jobs_.push_back([this, message = std::move(message)] {
            if (onReceive_)
                onReceive_({message, true});
        });
        clock_.NotifyAll();
    }
    std::size_t MessagesSent() const {
        std::lock_guard lock(clock_.Mutex());
        return sent_;
    }

    std::string Name() const override { return "scripted"; }
    std::vector<midi::PortInfo> Inputs() override { return {{0, "Scripted", true}}; }
    std::vector<midi::PortInfo> Outputs() override { return {{0, "Scripted", true}}; }
    std::size_t MaxMessageSize() const override { return 65536; }

    midi::Opened<midi::MidiOutput> OpenOutput(int, midi::SentHandler onSent) override {
        std::lock_guard lock(clock_.Mutex());
        onSent_ = std::move(onSent);
        return std::make_unique<Output>(*this);
    }
    midi::Opened<midi::MidiInput> OpenInput(int, midi::ReceiveHandler onReceive) override {
        std::lock_guard lock(clock_.Mutex());
        onReceive_ = std::move(onReceive);
        return std::make_unique<Input>(*this);
    }

  private:
    using Job = std::function<void()>;

    class Output final : public midi::MidiOutput {
      public:
        explicit Output(ScriptedOutcomeService& service) : service_(service) {}
        Result<void> Send(std::span<const std::uint8_t>) override {
            service_.Sent();
            return {};
        }
        void Reset() override {}
        void Close() override { service_.Drop(true); }

      private:
        ScriptedOutcomeService& service_;
    };
    class Input final : public midi::MidiInput {
      public:
        explicit Input(ScriptedOutcomeService& service) : service_(service) {}
        void Start() override {}
        void Stop() override {}
        void Reset() override {}
        void Close() override { service_.Drop(false); }

      private:
        ScriptedOutcomeService& service_;
    };

    void Sent() {
        std::lock_guard lock(clock_.Mutex());
        ++sent_;
        const midi::SendOutcome outcome = script_.outcome;
        const Job notice = [this, outcome] {
            if (onSent_)
                onSent_(outcome);
        };
        std::optional<Job> answer;
        if (!script_.reply.empty()) {
            answer = [this, reply = script_.reply] {
                if (onReceive_)
                    onReceive_({reply, true});
            };
        }
        if (answer && script_.replyFirst)
            jobs_.push_back(*answer);
        (script_.holdNotice ? held_ : jobs_).push_back(notice);
        if (answer && !script_.replyFirst)
            jobs_.push_back(*answer);
        clock_.NotifyAll();
    }

    // Once a port is closed no handler of it runs: the thread runs jobs with the mutex released,
    // so the port waits until the thread is between jobs.
    void Drop(bool output) {
        std::unique_lock lock(clock_.Mutex());
        clock_.WaitUntil(lock, Clock::kForever, [this] { return !running_; });
        if (output)
            onSent_ = nullptr;
        else
            onReceive_ = nullptr;
    }

    void Serve() {
        std::unique_lock lock(clock_.Mutex());
        for (;;) {
            clock_.WaitUntil(
                lock, Clock::kForever, [this] { return stopping_ || !jobs_.empty(); },
                Clock::Role::Background);
            if (stopping_)
                return;
            const Job job = jobs_.front();
            jobs_.pop_front();
            running_ = true;
            lock.unlock();
            job();
            lock.lock();
            running_ = false;
            clock_.NotifyAll();
        }
    }

    Clock& clock_;
    BackgroundWork work_;
    Script script_;
    midi::SentHandler onSent_;
    midi::ReceiveHandler onReceive_;
    std::deque<Job> jobs_;
    std::deque<Job> held_;
    std::size_t sent_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vx9kr::test
