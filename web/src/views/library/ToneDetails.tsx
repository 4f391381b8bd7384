import { HeartIcon } from "lucide-react";
import type { ReactNode } from "react";
import { ampGroupInfo, modelByDspId, slotKindInfo, slotKindOfKey } from "../../core/catalogue";
import type { ToneCategory, UserTone } from "../../core/types";
import { categoryColorOf } from "../../core/catalogue";
import { categoryIcon } from "../../ui/categoryIcon";
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from "../../ui/sheet";
import { CategoryBadge, tintOf } from "./categoryLook";

/** A time the core sent (seconds since 1970) as a local date such as "Mar 5, 2026". */
export const shownDate = (seconds: number): string =>
  new Date(seconds * 1000).toLocaleDateString(undefined, { year: "numeric", month: "short", day: "numeric" });

const Section = ({ title, children }: { title: string; children: ReactNode }) => (
  <section className="flex flex-col gap-2">
    <h3 className="text-xs font-medium tracking-wide text-muted-foreground uppercase">{title}</h3>
    {children}
  </section>
);

export function ToneDetails({ tone, category, onClose }: { tone: UserTone | null; category: ToneCategory | undefined; onClose: () => void }) {
  return (
    <Sheet open={tone !== null} onOpenChange={(open) => !open && onClose()}>
      <SheetContent data-slot="tone-details" className="w-full sm:max-w-md">
        {tone && <DetailsBody tone={tone} category={category} />}
      </SheetContent>
    </Sheet>
  );
}

function DetailsBody({ tone, category }: { tone: UserTone; category: ToneCategory | undefined }) {
  const group = ampGroupInfo(tone.ampCategory);
  const GroupGlyph = categoryIcon(group.iconName);
  return (
    <div className="flex flex-col gap-6 overflow-y-auto p-4">
      <SheetHeader className="sr-only">
        <SheetTitle>{tone.name}</SheetTitle>
        <SheetDescription>Tone details</SheetDescription>
      </SheetHeader>
      <div className="flex items-center gap-4">
        <span
          className="flex size-16 shrink-0 items-center justify-center rounded-2xl"
          style={category ? { ...tintOf(category.colorKey), color: categoryColorOf(category.colorKey) } : undefined}
        >
          <GroupGlyph className={category ? "size-8" : "size-8 text-muted-foreground"} />
        </span>
        <div className="flex min-w-0 flex-col gap-1">
          <p className="truncate text-lg font-semibold">{tone.name}</p>
          <p className="flex items-center gap-1 text-sm text-muted-foreground">
            <GroupGlyph className="size-3.5" />
            {group.label}
            {tone.isFavorited && (
              <>
                <span>·</span>
                <HeartIcon className="size-3.5 fill-rose-500 text-rose-500" />
                Favorited
              </>
            )}
          </p>
        </div>
      </div>
      <Section title="Category">
        {category ? (
          <span>
            <CategoryBadge iconName={category.iconName} colorKey={category.colorKey} name={category.name} />
          </span>
        ) : (
          <span className="text-sm">None</span>
        )}
      </Section>
      <Section title="Effect Chain">
        <ul className="flex flex-col gap-1.5">
          {tone.payload.sigpath.map((effect, index) => {
            const model = modelByDspId(effect.dspId);
            const color = model ? slotKindInfo[slotKindOfKey(model.category)].color : undefined;
            return (
              <li key={index} data-slot="effect-row" className="flex items-center gap-2 text-sm">
                <span className="size-2 rounded-full bg-muted-foreground" style={color ? { backgroundColor: color } : undefined} />
                <span className="flex-1 truncate">{model?.name ?? effect.dspId}</span>
                <span className="text-xs text-muted-foreground">{effect.active ? "On" : "Bypassed"}</span>
              </li>
            );
          })}
        </ul>
      </Section>
      <Section title="Created">
        <span className="text-sm">{shownDate(tone.createdAt)}</span>
      </Section>
      {tone.cloudId && (
        <Section title="ToneHarbor">
          <span className="text-sm">{tone.cloudUpdatedAt !== null ? `Synced ${shownDate(tone.cloudUpdatedAt)}` : "Synced"}</span>
        </Section>
      )}
    </div>
  );
}
