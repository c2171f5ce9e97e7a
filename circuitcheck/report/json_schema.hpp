// The member names of the check's JSON report, for the writer and for the class summary that
// reads reports back. The run's names are those the other formats give its facts too.
#pragma once

namespace circuitcheck::json_schema {

inline constexpr char kProgram[] = "program";
inline constexpr char kSettleMs[] = "settle_ms";
inline constexpr char kSettle[] = "settle";
inline constexpr char kRun[] = "run";
inline constexpr char kSummary[] = "summary";
inline constexpr char kDiagnosis[] = "diagnosis";
inline constexpr char kExchanges[] = "exchanges";

// The run's facts, in the order every report gives them.
namespace run {
inline constexpr char kLabel[] = "label";
inline constexpr char kProgram[] = "program";
inline constexpr char kVersion[] = "version";
inline constexpr char kStarted[] = "started";
inline constexpr char kHost[] = "host";
inline constexpr char kPort[] = "port";
inline constexpr char kBase[] = "base";
inline constexpr char kCircuit[] = "circuit";
inline constexpr char kFaults[] = "faults";
inline constexpr char kSettleMs[] = "settle_ms";
inline constexpr char kDurationS[] = "duration_s";
inline constexpr char kSettle[] = "settle";
}  // namespace run

namespace summary {
inline constexpr char kTotal[] = "total";
inline constexpr char kRight[] = "right";
inline constexpr char kWrong[] = "wrong";
inline constexpr char kPercent[] = "percent";
inline constexpr char kText[] = "text";
}  // namespace summary

namespace diagnosis {
inline constexpr char kText[] = "text";
inline constexpr char kHealthy[] = "healthy";
inline constexpr char kFaults[] = "faults";
inline constexpr char kMostOftenWrong[] = "most_often_wrong";
inline constexpr char kPin[] = "pin";  // of a most_often_wrong or a late_pins entry
inline constexpr char kCount[] = "count";
inline constexpr char kUnsettledPins[] = "unsettled_pins";
inline constexpr char kLatePins[] = "late_pins";
inline constexpr char kDelayMs[] = "delay_ms";  // of a late_pins entry
}  // namespace diagnosis

// Each element of diagnosis.faults: one single fault that explains the board.
namespace fault {
inline constexpr char kKind[] = "kind";  // stuck, inverted, crossed or no_circuit
inline constexpr char kPins[] = "pins";
inline constexpr char kLevel[] = "level";  // of a stuck pin
inline constexpr char kText[] = "text";
}  // namespace fault

// Each element of exchanges.
namespace exchange {
inline constexpr char kA[] = "a";
inline constexpr char kOp[] = "op";
inline constexpr char kB[] = "b";
inline constexpr char kExpected[] = "expected";
inline constexpr char kRead[] = "read";
inline constexpr char kOk[] = "ok";
inline constexpr char kStatus[] = "status";
inline constexpr char kControl[] = "control";
inline constexpr char kPins[] = "pins";
inline constexpr char kTimeS[] = "time_s";
inline constexpr char kUnsettledPins[] = "unsettled_pins";
}  // namespace exchange

}  // namespace circuitcheck::json_schema
