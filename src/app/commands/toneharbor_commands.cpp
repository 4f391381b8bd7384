// The ToneHarbor commands: browse and search the catalogue, one tone's detail and
// payload, like and unlike. Each asks for the Parrow Gate token once and calls the port once.

#include <memory>
#include <optional>
#include <string>

#include "app/commands/command_areas.hpp"
#include "app/commands/results.hpp"
#include "app/commands/toneharbor_state_names.hpp"
#include "durud/codec/tone_json_writer.hpp"
#include "toneharbor/browse_answers.hpp"

namespace brindmoor::app::commands {
namespace {

using boost::asio::awaitable;
using toneharbor::AuthController;
using toneharbor::ToneHarborPort;
using Auth = std::shared_ptr<AuthController>;
using Port = std::shared_ptr<ToneHarborPort>;

// Passes finished text or error text on unchanged; both are moved out of the by-value parameter,
// so a large page of results is not copied here.
shell::CommandResult answer(std::expected<std::string, std::string> outcome) {
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    return std::move(*outcome);
}

awaitable<shell::CommandResult> browse_tones(Arguments args, Auth auth, Port port) {
    const std::uint32_t page = args.take<std::uint32_t>("page");
    auto keyword = args.take<std::optional<std::string>>("keyword");
    const auto page_size = args.take<std::optional<std::uint32_t>>("pageSize");
    // The request, not the raw argument, is the source of the page size from here on, because
    // pageSize may be absent while the request holds a definite number.
    toneharbor::BrowseRequest request = toneharbor::browse_query(page, std::move(keyword), page_size);
    // A missing token does not stop browsing: the optional is passed to the port as it is, unlike
    // in like_command.
    auto token = co_await auth->valid_pg_token();
    // Read before the request is moved into the port call, since the answer needs the size after
    // the request has been given away.
    const std::uint32_t size = request.page_size;
    co_return answer(toneharbor::toneharbor_page_result(co_await port->search_presets(std::move(request), token), size));
}

// Works like browse_tones, with the added step of turning the scope text and optional collection
// id into a BrowseScope.
awaitable<shell::CommandResult> browse_scope(Arguments args, Auth auth, Port port) {
    const std::string scope_text = args.text("scope");
    const auto collection_id = args.take<std::optional<std::string>>("collectionId");
    const std::uint32_t page = args.take<std::uint32_t>("page");
    auto keyword = args.take<std::optional<std::string>>("keyword");
    const auto page_size = args.take<std::optional<std::uint32_t>>("pageSize");
    auto scope = toneharbor::browse_scope_named(scope_text, collection_id);
    // An unusable scope ends the command here, before the token is asked for or the port is
    // called.
    if (!scope) co_return std::unexpected(std::move(scope.error()));
    toneharbor::BrowseRequest request = toneharbor::browse_query(page, std::move(keyword), page_size);
    auto token = co_await auth->valid_pg_token();
    // As in browse_tones, the size must be saved before the request is moved.
    const std::uint32_t size = request.page_size;
    co_return answer(toneharbor::toneharbor_page_result(
        co_await port->browse_presets(std::move(*scope), std::move(request), token), size));
}

// Port errors are turned into text for the caller; a found tone is written out whole by
// write_cloud_tone_detail. The token may be absent here too.
awaitable<shell::CommandResult> tone_detail(Arguments args, Auth auth, Port port) {
    std::string id = args.text("id");
    auto token = co_await auth->valid_pg_token();
    auto detail = co_await port->preset_detail(std::move(id), std::move(token));
    if (!detail) co_return std::unexpected(toneharbor::cloud_error_text(detail.error()));
    co_return toneharbor::write_cloud_tone_detail(*detail);
}

// Makes the same port call as tone_detail but answers with the decoded payload alone. There are
// three outcomes: an error when the port call fails, "null" when the tone has no usable payload,
// and otherwise the payload as JSON.
awaitable<shell::CommandResult> tone_payload(Arguments args, Auth auth, Port port) {
    std::string id = args.text("id");
    auto token = co_await auth->valid_pg_token();
    auto detail = co_await port->preset_detail(std::move(id), std::move(token));
    if (!detail) co_return std::unexpected(toneharbor::cloud_error_text(detail.error()));
    // A tone without preset data is a normal answer, not an error, so the caller must be ready for
    // "null".
    if (!detail->preset_data) co_return null_result();
    const auto payload = durud::read_tonevault_payload(*detail->preset_data, toneharbor::cloud_tone_fields(*detail));
    // Preset data that cannot be read gives the same "null" as absent data, so the caller cannot
    // tell the two apart.
    if (!payload) co_return null_result();
    // Capturing `payload` by reference works because json_result runs the writer before it
    // returns.
    co_return json_result([&payload](std::string& out) { durud::serialize_tone_payload(*payload, out); });
}

// Liking needs a signed-in account: without a token nothing is sent.
template <class Call>
awaitable<shell::CommandResult> like_command(Arguments args, Auth auth, Port port, Call call) {
    std::string id = args.text("id");
    auto token = co_await auth->valid_pg_token();
    // This check must come before `*token` is moved from below, since the optional may be empty.
    if (!token) co_return std::unexpected(std::string(toneharbor::kSignInToBrowseText));
    // `port` is a by-value parameter of the coroutine, so the object behind `*port` stays alive
    // until the call has finished.
    co_return answer(toneharbor::toneharbor_like_result(co_await call(*port, std::move(id), std::move(*token))));
}

}  // namespace

// The template arguments name the state objects each handler takes after its arguments, in the
// same order as its parameters: the account first, then the port.
void add_toneharbor_commands(Dispatcher& dispatcher) {
    dispatcher.task<AuthController, ToneHarborPort>("browse_tones", browse_tones);
    dispatcher.task<AuthController, ToneHarborPort>("browse_scope", browse_scope);
    dispatcher.task<AuthController, ToneHarborPort>("tone_detail", tone_detail);
    dispatcher.task<AuthController, ToneHarborPort>("tone_payload", tone_payload);
    // This lambda is not a coroutine itself; it only returns the one like_command starts. All it
    // hands over is passed by value, so the running command does not depend on the lambda object.
    dispatcher.task<AuthController, ToneHarborPort>("like_tone", [](Arguments args, Auth auth, Port port) {
        return like_command(std::move(args), std::move(auth), std::move(port),
                            [](ToneHarborPort& harbor, std::string id, std::string token) {
                                return harbor.like_preset(std::move(id), std::move(token));
                            });
    });
    // Shares the sign-in check and the answer format with like_tone; only the port method differs.
    dispatcher.task<AuthController, ToneHarborPort>("unlike_tone", [](Arguments args, Auth auth, Port port) {
        return like_command(std::move(args), std::move(auth), std::move(port),
                            [](ToneHarborPort& harbor, std::string id, std::string token) {
                                return harbor.unlike_preset(std::move(id), std::move(token));
                            });
    });
}

}  // namespace brindmoor::app::commands
