// The remote calls of the controller: their names and argument orders,
// which are the wire format between two devices, and who may send them.
#include <exception>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "match/move_check.h"
#include "net/call_session.h"
#include "net/room_client.h"
#include "rules/match_setup.h"
#include "rules/cards_manager.h"

namespace scopa {
namespace {

using Argomenti = std::vector<net::Value>;

// Checks each argument against the type at the same position and builds the tuple only when all of
// them match, so std::get cannot throw here. args[I] is not range-checked, so the caller must have
// compared the sizes first. With no types the fold is true and the result is an empty tuple, not
// none.
template <class... Ts, std::size_t... I>
std::optional<std::tuple<Ts...>> decodifica(const Argomenti& args, std::index_sequence<I...>) {
    if (!(std::holds_alternative<Ts>(args[I]) && ...)) return std::nullopt;
    return std::tuple<Ts...>{std::get<Ts>(args[I])...};
}

// The arguments as the call's types, or none when their number or a type
// differs.
template <class... Ts>
std::optional<std::tuple<Ts...>> decodifica(const Argomenti& args) {
    // This must come before the indexing below. A Ricevi3Carte that arrives with three values
    // instead of four stops here rather than reading past the end of the list.
    if (args.size() != sizeof...(Ts)) return std::nullopt;
    return decodifica<Ts...>(args, std::index_sequence_for<Ts...>{});
}

// Registers `azione(info, arguments...)` under `nome`. A call with arguments
// of another shape is dropped with a log line; so is one that reaches a
// controller already gone.
template <class... Ts, class Azione>
void registra(net::CallSession& rete, engine::Ref<CustomScripts> controllore, const char* nome, Azione azione) {
    // The handler keeps a Ref rather than a plain pointer, because the session may deliver a call
    // after the controller has gone. `nome` is captured as a bare pointer, so it has to outlive
    // the session; the string literals passed below do.
    rete.registerCall(nome, [controllore, nome, azione](const Argomenti& args, const net::CallInfo& info) {
        CustomScripts* self = controllore.get();
        // The actions capture a raw `this`, so nothing may run them before this test has passed.
        if (!self) return;
        engine::Log& log = self->device().log();
        // The sender is checked before the arguments are decoded, so a call from a foreign actor
        // in a bot game is reported as such whatever its shape.
        if (!self->MittentePuoGiocare(info.senderActor, nome)) return;
        auto valori = decodifica<Ts...>(args);
        if (!valori) {
            log.warning(std::string("dropped the call '") + nome + "' from actor " + std::to_string(info.senderActor) +
                        ": its arguments do not match");
            return;
        }
        // An exception ends this one call with a log line and does not reach the session. Whatever
        // the action had changed before throwing stays changed.
        try {
            // The decoded values follow `info` in wire order; for a call without arguments, such
            // as init, the action receives `info` alone.
            std::apply([&](const auto&... v) { azione(info, v...); }, *valori);
        } catch (const std::exception& e) {
            log.error(std::string("errore ") + nome + ": " + e.what());
        }
    });
}

}  // namespace

// Binds each call name to its argument types and sender check, then to the method that does the
// work. The type list must follow the order used by the matching send: changing it on one side
// makes the other drop the call. Two neighbouring arguments of the same type, like the bools of
// RiceviOk, can be swapped without the decoding noticing.
void CustomScripts::RegistraChiamate(net::CallSession& rete) {
    using Int = std::int32_t;
    const engine::Ref<CustomScripts> self(this);

    registra<bool>(rete, self, "GetReady", [this](const net::CallInfo& info, bool ismaster) {
        if (FlagMasterDelMittente(ismaster, info.senderActor, "GetReady")) GetReady(ismaster);
    });
    registra<Int>(rete, self, "StartGame", [this](const net::CallInfo&, Int idMsg) { StartGame(idMsg); });
    registra<bool>(rete, self, "SettaIfFalsetta", [this](const net::CallInfo& info, bool isFalsetta) {
        if (MittenteEIlMaster(info.senderActor, "SettaIfFalsetta")) SettaIfFalsetta(isFalsetta);
    });
    registra<Int, net::IntArray, net::IntArray, net::IntArray>(
        rete, self, "Ricevi3Carte",
        [this](const net::CallInfo& info, Int idMsg, const net::IntArray& master, const net::IntArray& clients,
               const net::IntArray& mazzo) {
            if (!MittenteEIlMaster(info.senderActor, "Ricevi3Carte")) return;
            // An IntArray can match by type and still hold no list. That differs from an empty
            // list, which passes: the deck is empty once its last cards have been dealt.
            if (!master || !clients || !mazzo) {
                Abbandona("errore Ricevi3Carte", "a hand or the deck came without its list");
                return;
            }
            Ricevi3Carte(idMsg, *master, *clients, *mazzo);
        });
    registra<Int, net::IntArray>(
        rete, self, "RiceviCarteTavoloIniziali", [this](const net::CallInfo& info, Int idMsg, const net::IntArray& carte) {
            if (!MittenteEIlMaster(info.senderActor, "RiceviCarteTavoloIniziali")) return;
            if (!carte) {
                Abbandona("errore RiceviCarteTavoloIniziali", "the table cards came without their list");
                return;
            }
            RiceviCarteTavoloIniziali(idMsg, *carte);
        });
    registra<bool>(rete, self, "ChangeTurn", [this](const net::CallInfo& info, bool ismasterTurn) {
        if (MittenteEIlMaster(info.senderActor, "ChangeTurn")) ChangeTurn(ismasterTurn);
    });
    registra<Int, net::IntArray, bool, bool>(
        rete, self, "MasterCalledMove",
        [this](const net::CallInfo& info, Int car, const net::IntArray& presa, bool ismastermove, bool falsetta) {
            // Only the master's device judges and relays moves; elsewhere the call is ignored
            // without a log line.
            if (!IsMasterClient()) return;
            if (const auto motivo = MotivoRifiutoRelay(car, presa, ismastermove, falsetta, info.senderActor)) {
                device().log().warning("dropped the move of actor " + std::to_string(info.senderActor) + ": " +
                                       *motivo);
                return;
            }
            // `presa` is handed on still optional, unlike the lists of the deal, whose absence
            // abandons the match.
            MasterCalledMove(car, presa, ismastermove, falsetta);
        });
    // The captured cards come first and the played card second, the reverse of MasterCalledMove.
    registra<net::IntArray, Int, bool, bool>(
        rete, self, "RiceviMossa",
        [this](const net::CallInfo& info, const net::IntArray& presa, Int giocata, bool ismaster, bool falsetta) {
            if (MittenteEIlMaster(info.senderActor, "RiceviMossa")) RiceviMossa(presa, giocata, ismaster, falsetta);
        });
    registra<bool, bool>(rete, self, "RiceviOk", [this](const net::CallInfo& info, bool nonVedo, bool deciderIsMaster) {
        // In a bot game the one device sends for both sides, the bot's
        // answer too.
        if (setup().IsFakeMatch || FlagMasterDelMittente(deciderIsMaster, info.senderActor, "RiceviOk")) {
            RiceviOk(nonVedo, deciderIsMaster);
        }
    });
    registra<bool>(rete, self, "ActualAskReplay", [this](const net::CallInfo& info, bool IsMaster) {
        if (FlagMasterDelMittente(IsMaster, info.senderActor, "ActualAskReplay")) ActualAskReplay(IsMaster);
    });
    registra<>(rete, self, "init", [this](const net::CallInfo& info) {
        if (MittenteEIlMaster(info.senderActor, "init")) init();
    });
}

bool CustomScripts::MittentePuoGiocare(int senderActor, std::string_view chiamata) const {
    // The relay and the falsetta decisions take both sides' calls in a bot
    // game, which is safe only because they all come from here.
    if (!setup().IsFakeMatch || senderActor == net::roomClient(device()).localActor()) return true;
    device().log().warning("ignored the call '" + std::string(chiamata) + "' from actor " +
                           std::to_string(senderActor) + ": in a bot game only this device plays");
    return false;
}

// Guards the calls that only the master may send. The comparison uses attoreMaster(), so it
// follows the owner of the match's view once that view is known.
bool CustomScripts::MittenteEIlMaster(int senderActor, std::string_view chiamata) const {
    if (senderActor == attoreMaster()) return true;
    device().log().warning("ignored the call '" + std::string(chiamata) + "' from actor " +
                           std::to_string(senderActor) + ", who is not the master client");
    return false;
}

// Accepts a call when its flag tells the truth about its sender: true from the master, false from
// anyone else. A flag of true from the other player, or of false from the master, is logged and
// refused, so neither side can act in the other's name.
bool CustomScripts::FlagMasterDelMittente(bool ismaster, int senderActor, std::string_view chiamata) const {
    const bool dalMaster = senderActor == attoreMaster();
    if (dalMaster == ismaster) return true;
    device().log().warning("ignored the call '" + std::string(chiamata) + "' from actor " +
                           std::to_string(senderActor) + ": its master flag is not the sender's");
    return false;
}

// Returns the reason to refuse a move, or nothing when it may be relayed. It changes no state, so
// a refused move leaves the turn open for another attempt.
std::optional<std::string> CustomScripts::MotivoRifiutoRelay(CardId car, const std::optional<std::vector<CardId>>& presa,
                                                             bool ismastermove, bool falsetta, int senderActor) const {
    // In a bot game the master plays both sides itself.
    if (setup().IsFakeMatch) return std::nullopt;
    const bool dalMaster = senderActor == attoreMaster();
    if (dalMaster != ismastermove) return "the sender is not the player its mover flag names";
    // The flag has already been matched to the sender, so this also establishes that it is the
    // sender's own turn.
    if (turnoDelMaster_ != ismastermove) return "it is not the mover's turn";
    // Stops a second move sent in the same turn, for example a repeated message, from being
    // relayed after the first.
    if (mossaDelTurnoRelayata_) return "this turn's move has been relayed already";
    const CardsManager& stato = tavolo();
    // On the master device the master's hand is the local one.
    const std::vector<CardId>& mano = ismastermove ? stato.CarteMaster : stato.CarteOpponent;
    // The card rules are judged last, against the master's own copy of the mover's hand and of the
    // table, not against anything the sender claims about them.
    return MotivoRifiutoMossa(MossaRichiesta{car, presa, ismastermove, falsetta}, mano, stato.CarteTavolo,
                              setup().IsScopaFalsetta);
}

}  // namespace scopa
