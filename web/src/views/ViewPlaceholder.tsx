import { liveLibraryStatus } from "../core/liveSnapshot";

const toneCount = (count: number) => (count === 1 ? "1 tone" : `${count} tones`);

/** Stands in for a view that later work fills; shows the library's size so the core's answer is visible. */
export function ViewPlaceholder({ view, title }: { view: string; title: string }) {
  const status = liveLibraryStatus();
  return (
    <section data-slot="view" data-view={view} className="flex flex-1 flex-col items-center justify-center gap-2 p-6">
      <h1 className="text-2xl font-semibold">{title}</h1>
      <p data-slot="library-summary" data-state={status ? "ready" : "loading"} className="text-sm text-muted-foreground">
        {status ? `Your library holds ${toneCount(status.tones.length)}.` : "Loading your library…"}
      </p>
    </section>
  );
}
