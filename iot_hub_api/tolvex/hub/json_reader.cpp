#include "tolvex/hub/json_reader.h"

#include <string>
#include <utility>
#include <vector>

namespace tolvex::hub {

namespace {

/// Members most service records have at most; an object that has more grows as usual.
constexpr std::size_t kUsualMembers = 8;

/// Builds the value from the parser's events, as the library's own builder does: a repeated key
/// keeps its first place and takes the last value.
class ValueBuilder
{
public:
    Json take() { return std::move(m_root); }

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const std::string &) { return put(value); }
    bool string(std::string &value) { return put(std::move(value)); }
    bool binary(Json::binary_t &) { return false; }
    bool start_object(std::size_t)
    {
        Json *object = slot(Json::object());
        object->get_ref<Json::object_t &>().reserve(kUsualMembers);
        m_open.push_back(object);
        return true;
    }
    bool key(std::string &key)
    {
        auto &members = m_open.back()->get_ref<Json::object_t &>();
        for (auto &member : members) {
            if (member.first == key) {
                m_member = &member.second;
                return true;
            }
        }
        m_member = &members.emplace_back(std::move(key), nullptr).second;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t)
    {
        m_open.push_back(slot(Json::array()));
        return true;
    }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    /// Places value where the parser is: the root, the next element of the open array, or the
    /// member whose key came last. Pointers into an open container stay valid: nothing is added
    /// to it while a value inside it is open.
    template <class V>
    Json *slot(V &&value)
    {
        if (m_open.empty()) {
            m_root = Json(std::forward<V>(value));
            return &m_root;
        }
        Json &open = *m_open.back();
        if (open.is_array())
            return &open.get_ref<Json::array_t &>().emplace_back(std::forward<V>(value));
        *m_member = Json(std::forward<V>(value));
        return m_member;
    }
    template <class V>
    bool put(V &&value)
    {
        slot(std::forward<V>(value));
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    Json m_root;
    std::vector<Json *> m_open;
    Json *m_member = nullptr;
};

/// Reads to the first value of the outermost object's "code" member, and no further.
class EnvelopeCodeReader
{
public:
    std::optional<double> code() const { return m_code; }

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(Json::number_integer_t number) { return scalar(double(number)); }
    bool number_unsigned(Json::number_unsigned_t number) { return scalar(double(number)); }
    bool number_float(Json::number_float_t number, const std::string &) { return scalar(number); }
    bool string(std::string &) { return scalar(); }
    bool binary(Json::binary_t &) { return scalar(); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string &key)
    {
        m_atCode = m_depth == 1 && key == "code";
        return true;
    }
    bool end_object() { return --m_depth > 0; }
    bool end_array() { return --m_depth > 0; }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    // Each answers whether to read on: not past the code's value, nor in a text that is no object.
    bool scalar(std::optional<double> number = std::nullopt)
    {
        if (m_atCode)
            m_code = number;
        return m_depth > 0 && !m_atCode;
    }
    bool open(bool object)
    {
        if ((m_depth == 0 && !object) || m_atCode)
            return false;
        ++m_depth;
        return true;
    }

    std::optional<double> m_code;
    int m_depth = 0;
    bool m_atCode = false;
};

} // namespace

Json readJson(QByteArrayView text)
{
    ValueBuilder builder;
    if (Json::sax_parse(text.begin(), text.end(), &builder))
        return builder.take();
    // Not JSON: the library's parser raises the very exception it raises for this text.
    return Json::parse(text.begin(), text.end());
}

std::optional<double> readEnvelopeCode(QByteArrayView text)
{
    EnvelopeCodeReader reader;
    Json::sax_parse(text.begin(), text.end(), &reader);
    return reader.code();
}

} // namespace tolvex::hub
