-- The posting and stock procedures as PL/pgSQL functions (the SQLite engine has the same in
-- src/backends/sqlite/procedures_posting.cpp). "##" scratch names are the session's TEMP tables
-- under the lower-case name, as the adapter prints them; other names are tables of the schema.
-- Column comments give the names as written and their T-SQL types, which the adapter's catalog reads.
-- Codes compare without regard to case and trailing blanks (vr_same_text, vr_is_code).

-- Checks a table name as hosts write it ('#'/'##' prefix allowed) and gives the stored name.
CREATE OR REPLACE FUNCTION vr_posting_table(procname text, paramname text, given text)
RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  IF given IS NULL OR given COLLATE "C" !~ '^#{0,2}[A-Za-z_][A-Za-z0-9_]*$' THEN
    RAISE EXCEPTION '%: % ''%'' is not a table name.', procname, paramname, coalesce(given, '') USING ERRCODE = 'T0005';
  END IF;
  RETURN lower(given);
END $$;

-- Makes the table `target` (TEMP for '#' names) from `query` and writes the column comments:
-- columns[i] is 'Name<TAB>T-SQL type' of the i-th column.
CREATE OR REPLACE FUNCTION vr_posting_make_table(given text, target text, query text, columns text[])
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE %s TABLE %I AS %s', CASE WHEN given LIKE '#%' THEN 'TEMP' ELSE '' END, target, query);
  EXECUTE format('COMMENT ON TABLE %I IS %L', target, given);
  FOR k IN 1..coalesce(array_length(columns, 1), 0) LOOP
    EXECUTE format('COMMENT ON COLUMN %I.%I IS %L', target, lower(split_part(columns[k], E'\t', 1)), columns[k]);
  END LOOP;
END $$;

CREATE OR REPLACE FUNCTION vr_posting_size_count() RETURNS integer LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT btrim(o.data)::integer FROM sysoption AS o WHERE rtrim(o.name) = 'SizeCount' COLLATE "tsql"), 0);
END $$;

-- p_GetOrderData (@OrderID, @GoodsTable, @DataTable): the order's goods rows for the goods listed
-- in @GoodsTable (one column Goods_No), one row per goods row, colour and length, in the columns
-- LoadBill reads: Goods_No, Grade, DpPrice, UnitPrice, Discount, ColorID, Color, Long, S1..Sn.
CREATE OR REPLACE FUNCTION p_getorderdata(orderid text DEFAULT NULL, goodstable text DEFAULT NULL, datatable text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  goods text := vr_posting_table('p_GetOrderData', '@GoodsTable', goodstable);
  target text := vr_posting_table('p_GetOrderData', '@DataTable', datatable);
  sizes text := '';
  columns text[] := ARRAY[E'Goods_No\tVARCHAR(20)', E'Grade\tVARCHAR(10)', E'DpPrice\tMONEY', E'UnitPrice\tMONEY',
                          E'Discount\tNUMERIC(5,2)', E'ColorID\tVARCHAR(10)', E'Color\tNVARCHAR(20)', E'Long\tVARCHAR(10)'];
BEGIN
  FOR k IN 1..vr_posting_size_count() LOOP
    sizes := sizes || format(', c.s%s', k);
    columns := columns || format(E'S%s\tINT', k);
  END LOOP;
  PERFORM vr_posting_make_table(datatable, target, format(
    'SELECT b.goods_no, b.grade, b.dpprice, b.unitprice, b.discount, c.colorid, v.color, c.long%s'
    ' FROM ordergoods b JOIN orderdetail c ON vr_same_text(b.ordergoodsid, c.ordergoodsid)'
    ' LEFT JOIN vgoodscolor v ON vr_same_text(v.goods_no, b.goods_no) AND vr_same_text(v.colorid, c.colorid)'
    ' WHERE vr_is_code(b.orderid, %L) AND rtrim(b.goods_no) COLLATE "tsql" IN (SELECT rtrim(g.goods_no) FROM %I g)',
    sizes, coalesce(orderid, ''), goods), columns);
END $$;

-- p_GetUsableStock (@Warehouse_No, @WarehouseTable, @Goods_No, @GoodsTable, @SortingID,
-- @ApplyOutID, @SpID, @DataTable, @WareLoadOutID): stock on hand (Stock/StockDetail) less what
-- unposted sorting, apply-out and transfer-out carton bills reserve, per warehouse, goods number,
-- grade, colour and length, into @DataTable (SpID, Warehouse_No, Goods_No, Grade, ColorID, Long,
-- S1..Sn, Quantity). The bills named by @SortingID, @ApplyOutID and @WareLoadOutID reserve nothing
-- (the bill being edited); empty warehouse and goods arguments mean all.
CREATE OR REPLACE FUNCTION p_getusablestock(warehouse_no text DEFAULT '', warehousetable text DEFAULT '',
                                            goods_no text DEFAULT '', goodstable text DEFAULT '',
                                            sortingid text DEFAULT '', applyoutid text DEFAULT '',
                                            spid smallint DEFAULT 0, datatable text DEFAULT NULL,
                                            wareloadoutid text DEFAULT '')
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  target text := vr_posting_table('p_GetUsableStock', '@DataTable', datatable);
  n integer := vr_posting_size_count();
  onhand text := '';
  reserved text := '';
  sums text := '';
  total text := '0';
  filter text := ' WHERE true';
  movements text;
  columns text[] := ARRAY[E'SpID\tSMALLINT', E'Warehouse_No\tVARCHAR(10)', E'Goods_No\tVARCHAR(20)', E'Grade\tVARCHAR(10)',
                          E'ColorID\tVARCHAR(10)', E'Long\tVARCHAR(10)'];
BEGIN
  FOR k IN 1..n LOOP
    onhand := onhand || format(', coalesce(b.s%s, 0) AS s%s', k, k);
    reserved := reserved || format(', -coalesce(d.s%s, 0) AS s%s', k, k);
    sums := sums || format(', sum(s%s)::integer AS s%s', k, k);
    total := total || format(' + s%s', k);
    columns := columns || format(E'S%s\tINT', k);
  END LOOP;
  columns := columns || E'Quantity\tINT'::text;
  -- The keys without trailing blanks, so that the grouping below ignores them as the server's does.
  movements := format('SELECT rtrim(a.warehouse_no) AS warehouse_no, rtrim(a.goods_no) AS goods_no,'
                      ' rtrim(a.grade) AS grade, rtrim(b.colorid) AS colorid, rtrim(b.long) AS long%s'
                      ' FROM stock a JOIN stockdetail b ON vr_same_text(a.stockcode, b.stockcode)', onhand)
    || format(' UNION ALL SELECT rtrim(h.warehouse_no), rtrim(g.goods_no), rtrim(g.grade), rtrim(d.colorid), rtrim(d.long)%s'
              ' FROM sorting h JOIN sortinggoods g ON vr_same_text(h.sortingid, g.sortingid)'
              ' JOIN sortingdetail d ON vr_same_text(g.sortinggoodsid, d.sortinggoodsid)'
              ' WHERE coalesce(h.posted, 0) = 0 AND NOT vr_same_text(h.sortingid, %L)', reserved, coalesce(sortingid, ''))
    || format(' UNION ALL SELECT rtrim(h.warehouse_no), rtrim(g.goods_no), rtrim(g.grade), rtrim(d.colorid), rtrim(d.long)%s'
              ' FROM applyout h JOIN applyoutgoods g ON vr_same_text(h.applyoutid, g.applyoutid)'
              ' JOIN applyoutdetail d ON vr_same_text(g.applyoutgoodsid, d.applyoutgoodsid)'
              ' WHERE coalesce(h.posted, 0) = 0 AND NOT vr_same_text(h.applyoutid, %L)', reserved, coalesce(applyoutid, ''))
    || format(' UNION ALL SELECT rtrim(h.toutwarehouse_no), rtrim(g.goods_no), rtrim(g.grade), rtrim(d.colorid), rtrim(d.long)%s'
              ' FROM wareloadoutcarton h'
              ' JOIN wareloadoutcartongoods g ON vr_same_text(h.wareloadoutcartonid, g.wareloadoutcartonid)'
              ' JOIN wareloadoutcartondetail d ON vr_same_text(g.wareloadoutcartongoodsid, d.wareloadoutcartongoodsid)'
              ' WHERE coalesce(h.posted, 0) = 0 AND NOT vr_same_text(h.wareloadoutcartonid, %L)',
              reserved, coalesce(wareloadoutid, ''));
  IF rtrim(coalesce(warehouse_no, '')) <> '' THEN
    filter := filter || format(' AND vr_same_text(warehouse_no, %L)', warehouse_no);
  END IF;
  IF coalesce(warehousetable, '') <> '' THEN
    filter := filter || format(' AND warehouse_no COLLATE "tsql" IN (SELECT rtrim(t.warehouse_no) FROM %I t)',
                               vr_posting_table('p_GetUsableStock', '@WarehouseTable', warehousetable));
  END IF;
  IF rtrim(coalesce(goods_no, '')) <> '' THEN filter := filter || format(' AND vr_same_text(goods_no, %L)', goods_no); END IF;
  IF coalesce(goodstable, '') <> '' THEN
    filter := filter || format(' AND goods_no COLLATE "tsql" IN (SELECT rtrim(t.goods_no) FROM %I t)',
                               vr_posting_table('p_GetUsableStock', '@GoodsTable', goodstable));
  END IF;
  PERFORM vr_posting_make_table(datatable, target, format(
    'SELECT %s::smallint AS spid, warehouse_no, goods_no, grade, colorid, long%s, sum(%s)::integer AS quantity'
    ' FROM (%s) x%s GROUP BY warehouse_no, goods_no, grade, colorid, long',
    coalesce(spid, 0), sums, total, movements, filter), columns);
END $$;

-- Null for a customer that does not exist; else the sum of its subscription rows up to the date
-- (of one company when given), 0 when it has none.
CREATE OR REPLACE FUNCTION vr_subscription_balance(customer text, upto text, company text)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM customer c WHERE vr_is_code(c.customer_id, vr_subscription_balance.customer)) THEN
    RETURN NULL;
  END IF;
  RETURN (SELECT coalesce(sum(s.amount), 0) FROM subscription s
          WHERE vr_is_code(s.customer_id, vr_subscription_balance.customer) AND s.subscription_date < CAST(upto AS date) + 1
            AND (rtrim(coalesce(company, '')) = '' OR vr_same_text(s.company_id, company)));
END $$;

-- p_GetSubscriptionBalance (@Customer_ID, @Company_ID, @Date, @SubscriptionBalance output).
CREATE OR REPLACE FUNCTION p_getsubscriptionbalance(customer_id text DEFAULT NULL, company_id text DEFAULT '',
                                                    date text DEFAULT NULL, INOUT subscriptionbalance numeric DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  subscriptionbalance := vr_subscription_balance(customer_id, "date", company_id);
END $$;

-- p_GetUsableSubscriptionBalance (@Customer_ID, @Date, @SortingID, @UsableSubscriptionBalance
-- output): the balance of every company less what the customer's unposted sorting bills, other
-- than @SortingID, will take (quantity times unit price).
CREATE OR REPLACE FUNCTION p_getusablesubscriptionbalance(customer_id text DEFAULT NULL, date text DEFAULT NULL,
                                                          sortingid text DEFAULT '',
                                                          INOUT usablesubscriptionbalance numeric DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  usablesubscriptionbalance := vr_subscription_balance(customer_id, "date", '') - (
    SELECT coalesce(sum(g.quantity * g.unitprice), 0) FROM sorting h JOIN sortinggoods g ON vr_same_text(h.sortingid, g.sortingid)
    WHERE vr_is_code(h.customer_id, p_getusablesubscriptionbalance.customer_id) AND coalesce(h.posted, 0) = 0
      AND NOT vr_same_text(h.sortingid, coalesce(p_getusablesubscriptionbalance.sortingid, '')));
END $$;
