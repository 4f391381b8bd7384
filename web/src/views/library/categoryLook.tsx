// How a category is drawn: its glyph in its colour, on a tint, or white on a
// filled circle.
import type { CSSProperties } from "react";
import { categoryColorOf } from "../../core/catalogue";
import { categoryIcon } from "../../ui/categoryIcon";
import { cn } from "../../ui/cn";

interface LookProps {
  iconName: string;
  colorKey: string;
  className?: string;
}

/** The glyph in the category's colour. */
export function CategoryGlyph({ iconName, colorKey, className }: LookProps) {
  const Glyph = categoryIcon(iconName);
  return <Glyph data-slot="category-glyph" data-icon={iconName} className={cn("size-4 shrink-0", className)} style={{ color: categoryColorOf(colorKey) }} />;
}

/** The white glyph on a circle of the category's colour. */
export function CategoryCircle({ iconName, colorKey, size }: LookProps & { size: number }) {
  const Glyph = categoryIcon(iconName);
  return (
    <span
      data-slot="category-circle"
      data-icon={iconName}
      className="flex shrink-0 items-center justify-center rounded-full text-white"
      style={{ width: size, height: size, backgroundColor: categoryColorOf(colorKey) }}
    >
      <Glyph style={{ width: size / 2, height: size / 2 }} />
    </span>
  );
}

/** The category colour at about 13 % opacity, the ground that tinted glyphs stand on. */
export const tintOf = (colorKey: string): CSSProperties => ({ backgroundColor: `${categoryColorOf(colorKey)}22` });

/** The badge of a category: glyph and name in its colour, with a border of that colour. */
export function CategoryBadge({ iconName, colorKey, name }: LookProps & { name: string }) {
  const color = categoryColorOf(colorKey);
  return (
    <span
      data-slot="category-badge"
      className="inline-flex items-center gap-1 rounded-md border px-2 py-0.5 text-xs font-medium"
      style={{ color, borderColor: `${color}55` }}
    >
      <CategoryGlyph iconName={iconName} colorKey={colorKey} className="size-3.5" />
      {name}
    </span>
  );
}
