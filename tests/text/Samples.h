/*
 * Constant text with no behaviour: a table that pairs a language code with a sentence, and a
 * string of Han characters with spaces between them. All of it is string literals seen through
 * views, so nothing is copied or owned.
 */
#pragma once
// One question-length sentence per game language, in the game's language order.
#include <array>
#include <string_view>

namespace text_samples {

struct Sample {
  std::string_view language;
  // A view of a literal, valid for the whole run; size() counts bytes, so a non-Latin letter adds
  // more than one.
  std::string_view text;
};

// The size is fixed: a twelfth row doesn't compile, but a deleted one leaves two empty views that
// loops still visit.
inline constexpr std::array<Sample, 11> kSentences{{
    {"en", "Do you remember the first time we met at the little café by the river?"},
    {"vi", "Anh có nhớ lần đầu tiên chúng ta gặp nhau ở quán cà phê nhỏ bên sông không? ẤN TƯỢNG ĐẸP!"},
    {"ja", "川のそばの小さなカフェで初めて会った日のこと、覚えていますか？「もちろん」と彼は言った。"},
    {"pt", "Você se lembra da primeira vez que nos encontramos no pequeno café à beira do rio?"},
    {"zh", "你还记得我们第一次在河边的小咖啡馆见面的那天吗？他说：“当然记得。”"},
    {"fr", "Te souviens-tu de la première fois où nous nous sommes rencontrés au petit café près de la rivière ?"},
    {"de", "Erinnerst du dich an unser erstes Treffen im kleinen Café am Fluss? Süß, größer, Übermut."},
    {"ar", "هل تتذكر أول مرة التقينا فيها في المقهى الصغير بجانب النهر؟ قالت: نعم، في عام 2019."},
    {"es", "¿Recuerdas la primera vez que nos vimos en el pequeño café junto al río? ¡Claro que sí!"},
    {"ru", "Ты помнишь, как мы впервые встретились в маленьком кафе у реки? Конечно, помню!"},
    {"ko", "강가의 작은 카페에서 우리가 처음 만났던 날을 기억하니? 그럼, 물론이지!"},
}};

// Han characters whose shapes differ between Japan, mainland China and Korea.
inline constexpr std::string_view kRegionalHan = "骨 直 角 写 画 誤 海 令";

}  // namespace text_samples
