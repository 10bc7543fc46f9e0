#include "likeness.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace qiming::bankbuild
{

namespace
{

using Bigrams = std::vector<quint32>; // sorted, distinct

Bigrams bigramsOf(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace()) s += c;
    Bigrams out;
    for (int i = 0; i + 1 < s.size(); ++i)
        out.push_back(quint32(s.at(i).unicode()) << 16 | s.at(i + 1).unicode());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int overlap(const std::vector<int>& a, const std::vector<int>& b)
{
    int n = 0;
    for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end();) {
        if (*i < *j)
            ++i;
        else if (*j < *i)
            ++j;
        else {
            ++n;
            ++i;
            ++j;
        }
    }
    return n;
}

double jaccard(int common, int a, int b)
{
    const int all = a + b - common;
    return all == 0 ? 0 : double(common) / all;
}

} // namespace

double likeness(const QString& a, const QString& b)
{
    const Bigrams x = bigramsOf(a);
    const Bigrams y = bigramsOf(b);
    Bigrams common;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(common));
    return jaccard(int(common.size()), int(x.size()), int(y.size()));
}

QVector<AlikePair> alikePairs(const QStringList& texts, const QVector<int>& groups, double threshold)
{
    const int n = int(texts.size());
    std::vector<Bigrams> grams(n);
    QHash<quint32, int> frequency;
    for (int i = 0; i < n; ++i) {
        grams[i] = bigramsOf(texts[i]);
        for (quint32 g : grams[i])
            ++frequency[g];
    }
    // Each text as the ranks of its bigrams, rarest first: a text's prefix then holds the
    // bigrams least likely to be shared, and two texts more alike than the threshold share at
    // least one bigram of their prefixes.
    std::vector<std::pair<int, quint32>> order;
    order.reserve(frequency.size());
    for (auto it = frequency.cbegin(); it != frequency.cend(); ++it)
        order.emplace_back(it.value(), it.key());
    std::sort(order.begin(), order.end());
    QHash<quint32, int> rank;
    for (int r = 0; r < int(order.size()); ++r)
        rank.insert(order[r].second, r);
    std::vector<std::vector<int>> ranks(n);
    for (int i = 0; i < n; ++i) {
        for (quint32 g : grams[i])
            ranks[i].push_back(rank.value(g));
        std::sort(ranks[i].begin(), ranks[i].end());
    }

    // Shorter texts first, so each text meets only those no longer than itself.
    std::vector<int> bySize(n);
    for (int i = 0; i < n; ++i)
        bySize[i] = i;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](int a, int b) { return ranks[a].size() < ranks[b].size(); });
    std::vector<std::vector<int>> index(order.size()); // rank -> texts with it in their prefix
    std::vector<int> seenBy(n, -1);
    QVector<AlikePair> pairs;
    for (int x : bySize) {
        const int size = int(ranks[x].size());
        if (size == 0) continue;
        const int prefix = size - int(std::ceil(threshold * size)) + 1;
        for (int p = 0; p < prefix && p < size; ++p) {
            std::vector<int>& holders = index[ranks[x][p]];
            for (int y : holders) {
                if (seenBy[y] == x) continue;
                seenBy[y] = x;
                if (ranks[y].size() < threshold * size) continue; // too short to be that alike
                if (groups.value(x, -1) >= 0 && groups.value(x, -1) == groups.value(y, -1)) continue;
                const double j = jaccard(overlap(ranks[x], ranks[y]), size, int(ranks[y].size()));
                if (j > threshold) pairs.append({qMin(x, y), qMax(x, y), j});
            }
            holders.push_back(x);
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const AlikePair& a, const AlikePair& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    return pairs;
}

} // namespace qiming::bankbuild
